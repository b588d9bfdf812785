#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace glyph {

// A wall-clock date and time in the device's local zone (proleptic Gregorian calendar,
// no zone arithmetic: a local day always has 86 400 seconds).
struct LocalDateTime {
    int year = 2000;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const LocalDateTime&) const = default;

    // Seconds since 1970-01-01 00:00:00 of the same clock, and back.
    std::int64_t toSerial() const;
    static LocalDateTime fromSerial(std::int64_t seconds);

    LocalDateTime plusSeconds(std::int64_t seconds) const {
        return fromSerial(toSerial() + seconds);
    }
    LocalDateTime plusDays(int days) const { return plusSeconds(std::int64_t{days} * 86400); }
    // The same day at hh:mm:ss.
    LocalDateTime atTime(int h, int m, int s) const { return {year, month, day, h, m, s}; }
    // 0 = Sunday .. 6 = Saturday.
    int dayOfWeek() const;
    // "2026-12-23 20:00:00"
    std::string toString() const;
};

} // namespace glyph

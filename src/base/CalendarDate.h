#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace glyph {

// A day of the proleptic Gregorian calendar, as the player's local clock names it.
struct CalendarDate {
    int year = 2000;
    int month = 1; // 1..12
    int day = 1;   // 1..31

    auto operator<=>(const CalendarDate&) const = default;

    // Days since 1970-01-01 (negative before it): consecutive days differ by one.
    long dayNumber() const;
    static CalendarDate fromDayNumber(long days);
    // "2027-01-02"
    std::string text() const;
};

// Whether the date names a day of the calendar (no 2027-02-29, no month 13).
bool isRealDate(const CalendarDate& date);

// The days the daily puzzle knows: 2000-01-01 to 2200-12-31.
inline constexpr CalendarDate kFirstDailyDate{2000, 1, 1};
inline constexpr CalendarDate kLastDailyDate{2200, 12, 31};

// "YYYY-MM-DD" exactly (four, two and two digits), a real date between kFirstDailyDate and
// kLastDailyDate; nothing otherwise.
std::optional<CalendarDate> parseDailyDate(std::string_view text);

} // namespace glyph

/*
 * Converts between calendar fields and a count of seconds since 1970-01-01. Whole days go through
 * daysFromCivil() and its inverse civilFromDays(), and the time of day is added or split off
 * around them; the header's date arithmetic rests on this round trip.
 */
#include "platform/services/LocalDateTime.h"

#include <cstdio>

namespace glyph {

namespace {

// Days from 1970-01-01 to a civil date, and back (Gregorian, any year).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last: March 1 gets day-of-year 0,
    // January 1 gets 306.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

std::int64_t LocalDateTime::toSerial() const {
    // Fields are not range-checked: hour 25 carries over to 01:00 of the next day.
    return daysFromCivil(year, month, day) * 86400 + std::int64_t{hour} * 3600 + minute * 60 +
           second;
}

LocalDateTime LocalDateTime::fromSerial(std::int64_t seconds) {
    // Flooring keeps `rest` in 0..86399 before 1970 too: second -1 is day -1, rest 86399, so
    // 1969-12-31 23:59:59.
    const std::int64_t days = floorDiv(seconds, 86400);
    const std::int64_t rest = seconds - days * 86400;
    LocalDateTime out;
    civilFromDays(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    return out;
}

int LocalDateTime::dayOfWeek() const {
    const std::int64_t d = daysFromCivil(year, month, day);
    // The second modulo lifts negative remainders: day -5 gives -1, then 6, a Saturday.
    return static_cast<int>(((d + 4) % 7 + 7) % 7); // 1970-01-01 was a Thursday
}

std::string LocalDateTime::toString() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    return buf;
}

} // namespace glyph

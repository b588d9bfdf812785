// The daily's calendar: which texts name a day, and day numbers that count days in a row.
#include "base/CalendarDate.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

TEST(CalendarDate, ParsesRealDatesInTheDailysRangeOnly) {
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"2027-01-02", true},   {"2000-01-01", true},   {"2200-12-31", true},
        {"1999-12-31", false},  {"2201-01-01", false},  {"0000-01-01", false},
        {"2028-02-29", true},   {"2000-02-29", true},   {"2027-02-29", false},
        {"2100-02-29", false},  {"2027-04-31", false},  {"2027-13-01", false},
        {"2027-00-10", false},  {"2027-01-00", false},  {"2027-1-02", false},
        {"2027-01-02 ", false}, {" 2027-01-02", false}, {"+027-01-02", false},
        {"2027/01/02", false},  {"20270102", false},    {"", false},
        {"2027-01-0x", false},
    };
    for (const Case& c : cases) {
        const auto date = parseDailyDate(c.text);
        EXPECT_EQ(date.has_value(), c.ok) << c.text;
        if (date) {
            EXPECT_EQ(date->text(), c.text);
        }
    }
}

// Every day of the range is one more than the day before, back and forth, so a streak
// counts month ends, leap days and century years right.
TEST(CalendarDate, DayNumbersRunWithoutGapsOverTheWholeRange) {
    EXPECT_EQ((CalendarDate{1970, 1, 1}.dayNumber()), 0);
    EXPECT_EQ((CalendarDate{2000, 3, 1}.dayNumber() - CalendarDate{2000, 2, 28}.dayNumber()), 2);
    EXPECT_EQ((CalendarDate{2100, 3, 1}.dayNumber() - CalendarDate{2100, 2, 28}.dayNumber()), 1);
    CalendarDate day = kFirstDailyDate;
    long n = day.dayNumber();
    while (day < kLastDailyDate) {
        const CalendarDate next = CalendarDate::fromDayNumber(n + 1);
        ASSERT_TRUE(isRealDate(next)) << next.text();
        ASSERT_LT(day, next);
        ASSERT_EQ(next.dayNumber(), n + 1) << next.text();
        ASSERT_EQ(parseDailyDate(next.text()), next);
        day = next;
        ++n;
    }
    EXPECT_EQ(day, kLastDailyDate);
}

} // namespace
} // namespace glyph

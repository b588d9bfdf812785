#pragma once

#include "base/CalendarDate.h"

#include <optional>
#include <string>
#include <string_view>

namespace glyph {

// The fewest buildings of the latest daily puzzle won without a hint. Store key
// "DailyBest": {"best":7,"date":"2027-01-02"}.
struct DailyBest {
    std::optional<CalendarDate> date; // none: no daily won yet
    int best = 0;

    bool empty() const { return !date; }
    // The best of the daily of `day`; 0 when it has none.
    int on(const CalendarDate& day) const { return date == day ? best : 0; }
    // Keeps `placed` as the best of `day`'s daily when fewer, or when `day` is a later
    // daily than the one kept. True when it changed.
    bool record(const CalendarDate& day, int placed);
};

// The days of dailies won in a row. Store key "DailyStreak":
// {"last":"2027-01-02","streak":3}, the latest day won and the days won in a row up to it.
struct DailyStreak {
    std::optional<CalendarDate> last;
    int streak = 0;

    bool empty() const { return !last; }
    // The streak as the player sees it on `today`: the kept one while today is its last day
    // or the day after; 0 once a day was missed. A clock set back before the last day shows
    // the streak earned, unbroken.
    int on(const CalendarDate& today) const;
    // A win of `day`'s daily: the day after the last one adds to the streak, a later one
    // starts it over at 1. A day already counted, or one before it (a clock set back), leaves
    // it as it is. True when it changed.
    bool record(const CalendarDate& day);
    // Whether `day`'s daily is counted as won: one of the streak's days.
    bool won(const CalendarDate& day) const;
};

std::string dailyBestText(const DailyBest& best);
std::string dailyStreakText(const DailyStreak& streak);
// Read `text` into `out`. Return why the text is no such record (empty when it is one);
// `out` is then empty.
std::string readDailyBest(std::string_view text, DailyBest& out);
std::string readDailyStreak(std::string_view text, DailyStreak& out);

} // namespace glyph

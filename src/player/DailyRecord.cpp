/*
 * Keeps the best count of the latest daily and the streak of days won, and stores each as a JSON
 * object of two members. Both readers go through readDated, which checks the member names, the
 * date and the count before it writes either result. A streak is held as its last day and its
 * length, so which days belong to it follows from day numbers alone.
 */
#include "player/DailyRecord.h"

#include <nlohmann/json.hpp>

namespace glyph {

using nlohmann::json;

namespace {

// The longest streak kept: more days than the calendar the daily knows.
constexpr long long kLongestStreak = 100000;

// The object's members, exactly `dateKey` (a daily date) and `countKey` (1 to `most`).
std::string readDated(std::string_view text, const char* dateKey, const char* countKey,
                      long long most, std::optional<CalendarDate>& date, int& count) {
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception&) {
        return "not JSON";
    }
    if (!doc.is_object()) {
        return "not a JSON object";
    }
    // Refuses extra members; the two lookups below refuse missing ones.
    for (const auto& [key, value] : doc.items()) {
        if (key != dateKey && key != countKey) {
            return "\"" + key + "\" is no member of it";
        }
    }
    const auto d = doc.find(dateKey);
    if (d == doc.end() || !d->is_string()) {
        return std::string("no \"") + dateKey + "\" date";
    }
    const auto parsed = parseDailyDate(d->get<std::string>());
    if (!parsed) {
        return std::string("\"") + dateKey + "\" is no date from 2000-01-01 to 2200-12-31";
    }
    const auto c = doc.find(countKey);
    // The order of these tests matters: the iterator is checked before it is used, and the type
    // before get, which throws on a string.
    if (c == doc.end() || !c->is_number_integer() || c->get<long long>() < 1 ||
        c->get<long long>() > most) {
        return std::string("no \"") + countKey + "\" from 1 to " + std::to_string(most);
    }
    date = *parsed;
    count = static_cast<int>(c->get<long long>());
    return {};
}

} // namespace

bool DailyBest::record(const CalendarDate& day, int placed) {
    // With 7 kept for a day, 5 on that day replaces it and 7 or 9 does not; a later day replaces
    // it whatever its count.
    if (placed < 1 || (date && (day < *date || (day == *date && placed >= best)))) {
        return false;
    }
    date = day;
    best = placed;
    return true;
}

int DailyStreak::on(const CalendarDate& today) const {
    if (!last) {
        return 0;
    }
    // With the last win on day 10, days 10 and 11 show the streak and day 12 shows 0. An earlier
    // today gives a negative difference, which passes too.
    return today.dayNumber() - last->dayNumber() <= 1 ? streak : 0;
}

bool DailyStreak::won(const CalendarDate& day) const {
    // A streak of 3 ending on day 10 covers days 8 to 10: day 7 fails because it is not above 10 -
    // 3.
    return last && day.dayNumber() <= last->dayNumber() &&
           day.dayNumber() > last->dayNumber() - streak;
}

bool DailyStreak::record(const CalendarDate& day) {
    if (last && day <= *last) {
        return false;
    }
    // Must read the old last day before the next line replaces it. After a streak of 3 ending on
    // day 10, day 11 gives 4 and day 12 gives 1.
    streak = last && day.dayNumber() == last->dayNumber() + 1 ? streak + 1 : 1;
    last = day;
    return true;
}

std::string dailyBestText(const DailyBest& best) {
    return json{{"date", best.date ? best.date->text() : ""}, {"best", best.best}}.dump();
}

std::string dailyStreakText(const DailyStreak& streak) {
    return json{{"last", streak.last ? streak.last->text() : ""}, {"streak", streak.streak}}.dump();
}

std::string readDailyBest(std::string_view text, DailyBest& out) {
    out = {};
    DailyBest read;
    if (std::string why = readDated(text, "date", "best", 1000000, read.date, read.best);
        !why.empty()) {
        return why;
    }
    out = read;
    return {};
}

std::string readDailyStreak(std::string_view text, DailyStreak& out) {
    out = {};
    DailyStreak read;
    if (std::string why = readDated(text, "last", "streak", kLongestStreak, read.last, read.streak);
        !why.empty()) {
        return why;
    }
    out = read;
    return {};
}

} // namespace glyph

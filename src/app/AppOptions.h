#pragma once

#include "base/CalendarDate.h"
#include "platform/services/HouseAds.h"

#include <cstdint>
#include <optional>
#include <string>

namespace glyph {

// What the command line chose. Shared by the window and the headless runner.
struct AppOptions {
    bool headless = false;
    std::string scriptFile;
    std::optional<double> untilSeconds;
    std::string dumpFile;
    std::string dataDir;
    std::optional<std::uint64_t> seed;
    int width = 0; // 0: the backend's default
    int height = 0;
    std::optional<int> startLevel;    // --level: the level index played first
    std::optional<CalendarDate> date; // --date: the day of the daily puzzle
    bool startDaily = false;          // --daily: today's daily played first
    bool analyticsFail = false;       // --analytics-fail: the analytics start-up check fails
    // --opened-by-notification: the reminder id whose tap opened the app
    std::optional<std::int32_t> openedByNotification;
    std::string assetsDir;     // where the game's assets are; set by main
    AdFill ads = AdFill::Fill; // --ads fill|fail|off
};

} // namespace glyph

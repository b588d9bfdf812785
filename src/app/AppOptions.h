#pragma once

#include "base/CalendarDate.h"
#include "platform/core/Vec.h"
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
    std::string language;             // --lang: the texts' language for this run, not stored
    bool analyticsFail = false;       // --analytics-fail: the analytics start-up check fails
    // --opened-by-notification: the reminder id whose tap opened the app
    std::optional<std::int32_t> openedByNotification;
    std::string assetsDir;     // where the game's assets are; set by main
    AdFill ads = AdFill::Fill; // --ads fill|fail|off
    Insets safeArea;           // --safe-area L,T,R,B: the insets a phone would report
    // The browser build's vibration (set by its entry); null elsewhere.
    bool (*browserVibrate)(int milliseconds) = nullptr;
};

} // namespace glyph

#include "app/AppOptions.h"
#include "app/Windowed.h"
#include "rules/tables/Config.h"

#include <emscripten.h>

// The page's vibration: with 0 ms only whether the browser has it.
EM_JS(int, glyphmillVibrate, (int milliseconds), {
    // Loose comparisons: the formatter reads the body as C++ and would split === apart.
    if (typeof navigator == "undefined" || typeof navigator.vibrate != "function") {
        return 0;
    }
    return milliseconds > 0 ? (navigator.vibrate(milliseconds) ? 1 : 0) : 1;
});

// The browser build's entry: no command line, no headless runner; the game opens in the
// page's canvas with its assets packed at /assets, and returns at once, leaving the frames
// to the browser (WindowApp::runInBrowser). The page's address may pick the first level
// (`?level=N`, as --level). The data folder is /data, kept in IndexedDB by the page.
int main() {
    glyph::AppOptions options;
    options.assetsDir = "/assets";
    options.browserVibrate = [](int milliseconds) { return glyphmillVibrate(milliseconds) != 0; };
    // The data folder the page mounted from the browser's store; without one (private
    // mode, no room) progress is kept in memory, as the page has said.
    if (EM_ASM_INT(return Module.glyphmillDataDir ? 1 : 0)) {
        options.dataDir = "/data/";
    }
    const int level = EM_ASM_INT({
        var v = new URLSearchParams(location.search).get("level");
        return String(parseInt(v, 10)) == v ? parseInt(v, 10) : -1;
    });
    if (level >= 0 && level < glyph::Config::totalLevel) {
        options.startLevel = level;
    }
    return glyph::runWindowed(options);
}

#include "app/AppOptions.h"
#include "app/Windowed.h"
#include "rules/tables/Config.h"

#include <emscripten.h>

// The browser build's entry: no command line, no headless runner; the game opens in the
// page's canvas with its assets packed at /assets, and returns at once, leaving the frames
// to the browser (WindowApp::runInBrowser). The page's address may pick the first level
// (`?level=N`, as --level).
int main() {
    glyph::AppOptions options;
    options.assetsDir = "/assets";
    const int level = EM_ASM_INT({
        var v = new URLSearchParams(location.search).get("level");
        return String(parseInt(v, 10)) == v ? parseInt(v, 10) : -1;
    });
    if (level >= 0 && level < glyph::Config::totalLevel) {
        options.startLevel = level;
    }
    return glyph::runWindowed(options);
}

#include "platform/core/World.h"
#include "platform/sdl/WindowApp.h"

#include <emscripten.h>

// The game's clock in the page (the dump's "time", without the dump's cost): the browser
// tests play a headless script at its own times even where frames come slowly and the
// window's frame time is capped. -1 before the game runs and after it quits.
extern "C" EMSCRIPTEN_KEEPALIVE double glyphmill_game_time() {
    glyph::WindowApp* app = glyph::WindowApp::runningInBrowser();
    return app ? app->world().time().gameTime : -1.0;
}

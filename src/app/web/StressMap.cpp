#include "support/StressLayout.h"

#include "flow/GameManager.h"
#include "platform/core/World.h"
#include "platform/sdl/WindowApp.h"

#include <emscripten.h>

// The benchmarks' stress map (tests/support/StressLayout.h) on the page's running level, for
// the browser's frame times (tools/web/e2e.mjs): laid, its links filled over 40 s of game
// time run at once, and the map zoomed out so every building shows, as the render benchmark
// draws it. Returns the number of buildings on the map, or -1 with no level to lay it on.
extern "C" EMSCRIPTEN_KEEPALIVE int glyphmill_stress_map() {
    using namespace glyph;
    WindowApp* app = WindowApp::runningInBrowser();
    Node* holder = app ? app->world().find("GameManager") : nullptr;
    GameManager* gm = holder ? holder->getComponent<GameManager>() : nullptr;
    if (!gm || !gm->isPlaying) {
        return -1;
    }
    test::layStressMap(*gm);
    for (int i = 0; i < 2400; ++i) {
        app->world().frame(1.0 / 60.0);
    }
    // The stress map spans about 3,000 map units: this fits it into a phone's width.
    constexpr float kWholeMap = 0.35f;
    for (Node* n : {gm->mapHolder, gm->tempHolder}) {
        n->setLocalPosition({0, 0, 0});
        n->setLocalScale({kWholeMap, kWholeMap, 1});
    }
    return static_cast<int>(gm->buildingGames.size());
}

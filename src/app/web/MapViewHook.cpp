#include "flow/GameManager.h"
#include "platform/core/World.h"
#include "platform/sdl/WindowApp.h"

#include <emscripten.h>

// Puts the running level's map where the dump's map.view.position says (its anchored
// position, the drag layer with it), at the scale it has. The browser tests bring the view
// a headless script sets up with held keys to the pose the headless run reached: a key
// held across slow frames pans a frame more or less. Returns 0, or -1 with no level.
extern "C" EMSCRIPTEN_KEEPALIVE int glyphmill_set_map_view(float x, float y) {
    using namespace glyph;
    WindowApp* app = WindowApp::runningInBrowser();
    Node* holder = app ? app->world().find("GameManager") : nullptr;
    GameManager* gm = holder ? holder->getComponent<GameManager>() : nullptr;
    if (!gm || !gm->isPlaying || !gm->mapHolder) {
        return -1;
    }
    gm->mapHolder->setAnchoredPosition({x, y});
    if (gm->tempHolder) {
        gm->tempHolder->setAnchoredPosition({x, y});
    }
    return 0;
}

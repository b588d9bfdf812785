#pragma once

#include "platform/core/Vec.h"

namespace glyph {

class World;
struct HeadlessHooks;

// What the scene is built into. The window and the headless runner both build the same
// scene; only a scripted run passes its hooks (dump contributors, the map-point resolver).
struct SceneContext {
    World& world;
    Vec2 screenSize{1080, 1920}; // pixels
    HeadlessHooks* headless = nullptr;
};

// Creates the scene tree: the UI root "Canvas", laid over the screen.
void buildScene(SceneContext& context);

} // namespace glyph

#pragma once

#include "base/CalendarDate.h"
#include "platform/core/Vec.h"

#include <optional>
#include <string>

namespace glyph {

class World;
struct HeadlessHooks;

// What the scene is built into. The window and the headless runner both build the same
// scene; only a scripted run passes its hooks (dump contributors, the map-point resolver).
struct SceneContext {
    World& world;
    Vec2 screenSize{1080, 1920}; // pixels
    HeadlessHooks* headless = nullptr;
    // A level to start on the first frame, as if picked in the level list (`--level`).
    std::optional<int> startLevel = std::nullopt;
    // The texts' language for this run (`--lang`), over the stored choice; empty: none.
    std::string language{};
    // The day of the daily puzzle (`--date`); none: the device's local date.
    std::optional<CalendarDate> date = std::nullopt;
    // Start in the daily puzzle on the first frame (`--daily`).
    bool startDaily = false;
};

// Creates the scene tree: the shared animation clips, the game manager (which loads the
// rule tables), the pool's templates and the UI root "Canvas", laid over the screen, with
// the map and its toolbar on it.
//
// Returns the data error that keeps the game from starting, if the shipped data is
// broken; the caller shows it and exits with status 1.
[[nodiscard]] std::optional<std::string> buildScene(SceneContext& context);

} // namespace glyph

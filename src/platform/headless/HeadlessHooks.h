#pragma once

#include "platform/core/Vec.h"
#include "platform/headless/DumpRegistry.h"

#include <functional>
#include <optional>
#include <string>

namespace glyph {

// What code outside the headless backend plugs into a scripted run. Header-only: the scene
// and the window's offscreen renderer set these without linking the backend.
struct HeadlessHooks {
    // Turns a point in the map's own coordinates into screen pixels; nothing when there is
    // no map to resolve it (for example, no level is showing). Set by the game.
    using MapToScreen = std::function<std::optional<Vec2>(Vec2 mapPoint)>;
    // The centre, in screen pixels, of toolbar building `index`; nothing when there is no
    // such toolbar building. Set by the game.
    using ToolToScreen = std::function<std::optional<Vec2>(int index)>;
    // Writes a PNG of the current frame; false with `error` (naming the file) when it could
    // not. The runner logs the failure.
    using Screenshot = std::function<bool(const std::string& path, std::string& error)>;

    DumpRegistry dump;
    MapToScreen mapToScreen;
    ToolToScreen toolToScreen;
    Screenshot screenshot;
};

} // namespace glyph

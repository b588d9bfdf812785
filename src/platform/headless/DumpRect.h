#pragma once

#include "platform/core/Vec.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace glyph {

// A screen rectangle as the dump writes it: [x, y, w, h] in pixels, the lower-left corner
// first (origin bottom left, as every point of a script), each to the thousandth so a dump
// shows no float dust. Header-only: the scene's own dump parts write it too.
inline nlohmann::json dumpRect(const Rect& r) {
    const auto tidy = [](float v) {
        const double t = std::round(static_cast<double>(v) * 1000.0) / 1000.0;
        return t == 0 ? 0.0 : t;
    };
    const Vec2 size = r.size();
    return nlohmann::json::array({tidy(r.min.x), tidy(r.min.y), tidy(size.x), tidy(size.y)});
}

} // namespace glyph

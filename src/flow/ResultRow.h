#pragma once

#include "platform/core/Vec.h"

namespace glyph {

// The level's result buildings stand in one row near the top of the map, centred on x 0.
inline constexpr float kResultRowY = 475;
inline constexpr float kResultSpacing = 100;

// Where result `i` of the level's `n` stands.
constexpr Vec2 resultPosition(int i, int n) {
    return {kResultSpacing * static_cast<float>(i) - kResultSpacing / 2 * static_cast<float>(n - 1),
            kResultRowY};
}

} // namespace glyph

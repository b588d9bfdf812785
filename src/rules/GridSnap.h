#pragma once

#include "rules/GameplayConfig.h"

#include <cmath>

namespace glyph {

// Where a building's centre lands on one axis when it is put down at `v`: the nearest
// grid line (halves go to the even one, the default rounding mode), then whichever side
// of it `offset` away is nearer to `v`. The building's snap offset puts its ports on cell
// centres.
inline float snapToGrid(float v, float offset) {
    constexpr float G = GameplayConfig::GridSize;
    const float h = std::nearbyint(v / G) * G;
    return std::fabs(h + offset - v) < std::fabs(h - offset - v) ? h + offset : h - offset;
}

} // namespace glyph

#pragma once

#include "platform/core/Vec.h"

namespace glyph {

// The fixed numbers of play.
struct GameplayConfig {
    // Side of one grid cell in map units.
    static constexpr float GridSize = 50.0f;
    // A press shorter than this (and moving less than a cell) is a click, not a drag.
    static constexpr float MouseDownDurationMax = 0.5f;
    // How far the map may be panned from its centre at scale 1.
    static constexpr Vec2 MaxMoveMap{1200.0f, 900.0f};
    // Smallest and largest map scale.
    static constexpr Vec2 ZoomClamp{1.0f, 3.0f};
    // Half-extent of the buildable map.
    static constexpr Vec2 MaxSize{1500.0f, 1500.0f};
    // Time a letter token takes from one link segment to the next.
    static constexpr float LineAnimDuration = 0.15f;
    // The map's resting position.
    static constexpr Vec3 MapBasePos{0.0f, -130.0f, 0.0f};
};

} // namespace glyph

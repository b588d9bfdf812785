#pragma once
// Runs a world for whole frames of a fixed step, as the game loop does at 60 frames a second.
#include "platform/core/World.h"

namespace glyph::test {

constexpr double kSixtiethOfASecond = 1.0 / 60.0;

inline void frames(World& world, int count, double step = kSixtiethOfASecond) {
    for (int i = 0; i < count; ++i) {
        world.frame(step);
    }
}

} // namespace glyph::test

#pragma once

#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"

#include <utility>

namespace glyph {

// Runs `action` once, `seconds` of game time from now, like the screen manager's delayed
// call (which takes this over when it arrives): it belongs to no building, so it still
// runs when the building that asked goes back to the pool. Capture nothing that may go
// away first.
template <class F> void DelayedGameCall(World& world, float seconds, F&& action) {
    world.routines().delayedCall(nullptr, seconds, std::forward<F>(action));
}

} // namespace glyph

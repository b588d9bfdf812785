#pragma once

#include "platform/core/World.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineScheduler.h"

#include <type_traits>
#include <utility>

namespace glyph {

namespace detail {

// The screen manager's delay: one frame first, then the seconds of game time.
template <class F> Routine delayedGameCallRoutine(double seconds, F action) {
    co_await WaitForFrame{};
    co_await WaitForSeconds(seconds);
    action();
}

} // namespace detail

// Runs `action` once, one frame and then `seconds` of game time from now, like the screen
// manager's delayed call (which takes this over when it arrives). It belongs to `owner`
// (the game manager), not to the building that asked, so it still runs when that building
// goes back to the pool, and dies with its owner. Capture nothing that may go away first.
template <class F>
void DelayedGameCall(World& world, const Component* owner, float seconds, F&& action) {
    world.routines().start(
        owner, detail::delayedGameCallRoutine<std::decay_t<F>>(seconds, std::forward<F>(action)));
}

} // namespace glyph

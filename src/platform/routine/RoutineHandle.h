#pragma once

#include <cstdint>

namespace glyph {

// A weak reference to a running routine: a slot id and the generation the slot had when
// the routine started. Once the routine ends or is stopped the handle refers to nothing,
// and stop() or isRunning() with it is harmless.
struct RoutineHandle {
    std::uint32_t id = 0; // 0 is never a routine
    std::uint32_t generation = 0;

    constexpr explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const RoutineHandle&) const = default;
};

} // namespace glyph

#pragma once

#include <cstdint>
#include <functional>

namespace glyph {

// A weak reference: a slot id and the generation the slot had when the handle was made.
// A handle to an object that has gone (or whose slot was reused) resolves to nothing.
struct Handle {
    std::uint32_t id = 0; // 0 is never a valid slot
    std::uint32_t generation = 0;

    constexpr explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const Handle&) const = default;
};

} // namespace glyph

template <> struct std::hash<glyph::Handle> {
    std::size_t operator()(const glyph::Handle& h) const noexcept {
        // 64 bits before the shift: std::size_t is 32 in the browser build.
        return static_cast<std::size_t>((static_cast<std::uint64_t>(h.generation) << 32) ^ h.id);
    }
};

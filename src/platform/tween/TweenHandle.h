#pragma once

#include <cstdint>

namespace glyph {

// A weak reference to a tween or sequence: a record id and the generation the record had
// when the tween was made. Once the tween ends, is killed or its record is reused, the
// handle refers to nothing and every call with it is harmless.
struct TweenHandle {
    std::uint32_t id = 0; // 0 is never a tween
    std::uint32_t generation = 0;

    constexpr explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const TweenHandle&) const = default;
};

} // namespace glyph

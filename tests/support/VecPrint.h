#pragma once
// Positions and sizes in test names and failure messages as numbers, not as raw bytes.
#include "platform/core/Vec.h"

#include <ostream>

namespace glyph {

inline void PrintTo(Vec2 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}

inline void PrintTo(Vec3 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

} // namespace glyph

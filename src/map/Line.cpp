#include "map/Line.h"

namespace glyph {

// Placeholder until the map lands in full.
void Line::seRotation(int z) {
    curZ = z;
}

} // namespace glyph

#include "map/Line.h"

#include "platform/core/Node.h"

namespace glyph {

void Line::setRotation(int z) {
    curZ = z;
    // The looks are drawn pointing up; the direction is the turn about the view axis.
    node().setLocalRotation(static_cast<float>(z));
}

} // namespace glyph

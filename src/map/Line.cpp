#include "map/Line.h"

#include "platform/core/Node.h"
#include "platform/ui/Image.h"

namespace glyph {

void Line::setRotation(int z) {
    curZ = z;
    // The looks are drawn pointing up; the direction is the turn about the view axis.
    node().setLocalRotation(static_cast<float>(z));
}

void Line::onEnable() {
    // A segment given back mid-light keeps its light's last look; the next use starts dark.
    if (glow) {
        glow->node().setActive(false);
    }
}

} // namespace glyph

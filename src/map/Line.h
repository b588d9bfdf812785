#pragma once

#include "platform/core/Component.h"

namespace glyph {

class Image;
class StateSwitcher;

// One grid segment of a link: a conveyor piece turned toward the next segment, with a
// straight or corner look.
class Line : public Component {
public:
    // Looks 0 straight, 1 turning counter-clockwise, 2 turning clockwise; each + 3 right
    // after a turning segment (template).
    StateSwitcher* visualState = nullptr;
    // Direction in degrees: 0 up (+y), 180 down, -90 right (+x), 90 left.
    int curZ = 0;

    // A light over the segment's cell, shown while a won machine lights up (template);
    // off whenever the segment comes onto the map.
    Image* glow = nullptr;

    // Stores the direction and turns the segment to it.
    void setRotation(int curZ);

    void onEnable() override;
};

} // namespace glyph

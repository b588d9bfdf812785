#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace glyph {

// A picture filling its node's UI rectangle. `picture` names a picture asset that the
// renderer resolves; an empty name draws a plain rectangle of `color`.
class Image : public Graphic {
public:
    Image() : Graphic(true) {}
    explicit Image(std::string pictureName, Color colour = {})
        : Graphic(true), picture(std::move(pictureName)) {
        color = colour;
    }

    std::string picture;
    // Fit the picture inside the rectangle keeping its proportions (centred) instead of
    // stretching it.
    bool preserveAspect = false;
};

} // namespace glyph

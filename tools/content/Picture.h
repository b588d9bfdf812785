#pragma once

#include "Shape.h"

#include <string>

namespace glyph::content {

// The SVG picture of a letter: its strokes in ink on a transparent 128 x 128 square. The
// empty shape gives the "no letter" look, three faint dots.
std::string letterPicture(const Shape& shape);

} // namespace glyph::content

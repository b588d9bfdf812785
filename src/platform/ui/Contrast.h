#pragma once

#include "platform/core/Vec.h"

#include <optional>
#include <string_view>

namespace glyph {

// How readable one colour is on another, as the web's accessibility rules measure it: the
// relative luminance of an sRGB colour and the ratio (L1 + 0.05) / (L2 + 0.05) of the
// lighter to the darker, from 1 (the same) to 21 (black on white). Alpha is ignored:
// callers blend first.
float relativeLuminance(Color c);
float contrastRatio(Color a, Color b);

// `top` drawn at its alpha over the opaque `under`.
Color blendOver(Color top, Color under);

// "#rrggbb" (or "#rgb") as a colour; nothing for any other text.
std::optional<Color> parseHexColor(std::string_view text);

} // namespace glyph

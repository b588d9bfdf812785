#pragma once

#include <cstdint>

namespace glyph {

// Named easing curves (Penner's). A tween that names none uses kDefaultEase, OutQuad:
// quick start, gentle stop, the usual default of engine tween libraries.
enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack, // overshoots the end by about 10% (s = 1.70158), then settles
    InOutBack,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction for a time fraction t in [0, 1]: 0 at 0, 1 at 1, outside [0, 1] in
// between for the Back curves.
float evaluate(Ease ease, float t);

} // namespace glyph

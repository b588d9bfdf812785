#pragma once

// The shapes of screen a player has: phones from 9:16 to 9:21, tablets both ways up, desktop
// monitors, and a phone with a notch and a gesture bar, upright and on its side.

#include "platform/core/Vec.h"

#include <ostream>

namespace glyph::test {

struct Shape {
    const char* name;
    glyph::Vec2 pixels;
    glyph::Insets insets{}; // the safe area a phone would report
};

inline void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

inline const Shape kShapes[] = {
    {"Phone9x16_720x1280", {720, 1280}},
    {"Phone9x16_1080x1920", {1080, 1920}},
    {"Phone9x19_1080x2340", {1080, 2340}},
    {"Phone9x20_1080x2400", {1080, 2400}},
    {"Phone9x19_1170x2532", {1170, 2532}},
    {"Phone9x20_1440x3200", {1440, 3200}},
    {"Tablet3x4_1536x2048", {1536, 2048}},
    {"Tablet4x3_2048x1536", {2048, 1536}},
    {"Desktop_1920x1080", {1920, 1080}},
    {"Desktop_2560x1440", {2560, 1440}},
    // A notch and a gesture bar, upright and on its side.
    {"NotchedPhone_1080x2400", {1080, 2400}, {0, 130, 0, 80}},
    {"NotchedPhoneOnItsSide_2400x1080", {2400, 1080}, {130, 0, 130, 60}},
};

} // namespace glyph::test

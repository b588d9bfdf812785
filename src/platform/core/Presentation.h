#pragma once

namespace glyph {

// How the player wants the game shown, set from their settings and read by everything that
// draws text or moves things for show. One per world.
struct Presentation {
    // Text drawn this many times its authored size, shrunk back towards it only where its
    // box would not hold it.
    float textScale = 1;
    // Fades only: tweens made for show take their end at once (a shake keeps still), puffs
    // stay where they start.
    bool reducedMotion = false;
};

} // namespace glyph

#include "Levels.h"

namespace glyph::content {

// Page 0 teaches one building kind per level (0 to 2 are the guided tutorials, 3 brings in
// the mirror). Page 1 turns and merges a curve, bends a curve into a wave, then from level 8
// on every level needs a trick: a merged letter bent and then mirrored or turned whole, or
// turned and then bent (8 to 11); a three-input merge bent or turned whole, and then turned
// again (page 2). Page 3 asks for the cheapest tricks together. Every tree stays five
// buildings deep at most, so a level's machine fits a phone's screen.
const std::vector<LevelDesign>& levelDesigns() {
    static const std::vector<LevelDesign> levels = {
        // Page 0
        {"First Light", {"I"}},
        {"Crossroads", {"Plus"}},
        {"Bend", {"C"}},
        {"Looking Glass", {"D"}},
        // Page 1
        {"Cup", {"U"}},
        {"Half Moon", {"Reversed D"}},
        {"Snake", {"S"}},
        {"Turn It Whole", {"Bowl"}},
        {"Bend and Mirror", {"Reversed C with Reversed S"}},
        {"Bend and Turn", {"n with Reversed tilde"}},
        {"Turn and Bend", {"U with Reversed tilde"}},
        {"Two Waves", {"U with Reversed tilde", "Reversed C with Reversed S"}},
        // Page 2
        {"Three in One", {"Ring open NE with S"}},
        {"Turned Triple", {"Bowl with Reversed tilde"}},
        {"Turned Crown", {"Dome with Reversed tilde"}},
        {"Hook and Wave", {"Ring open NW with Reversed S"}},
        {"Upside Hook", {"Ring open NW with Reversed tilde"}},
        {"Bent Triple", {"Ring open NE with Reversed tilde"}},
        {"Low Hook", {"Ring open SE with Reversed tilde"}},
        {"Mirror Pair", {"n with Reversed tilde", "Reversed C with Reversed S"}},
        // Page 3
        {"Mirror Hooks", {"Ring open NW with Reversed tilde", "Ring open NW with Reversed S"}},
        {"Three Waves",
         {"U with Reversed tilde", "n with Reversed tilde", "Reversed C with Reversed S"}},
        {"Hook and Cups",
         {"Ring open NW with Reversed tilde", "U with Reversed tilde", "n with Reversed tilde"}},
        {"Hook and Moons",
         {"Ring open NW with Reversed S", "n with Reversed tilde", "Reversed C with Reversed S"}},
        {"Ring and Hook", {"Ring open NE with S", "Ring open NW with Reversed tilde"}},
        {"Crowned Hook", {"Ring open NW with Reversed S", "Dome with Reversed tilde"}},
        {"Bowl and Hook", {"Ring open NW with Reversed tilde", "Bowl with Reversed tilde"}},
        {"Grand Mill",
         {"Ring open NW with Reversed S", "U with Reversed tilde", "Reversed C with Reversed S"}},
    };
    return levels;
}

} // namespace glyph::content

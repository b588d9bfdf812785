#include "Levels.h"

namespace glyph::content {

// Page 0 teaches one building kind per level (0 to 2 are the guided tutorials, 3 brings in
// the mirror). Each later level adds one idea: page 1 turns and merges a curve, then turns
// a merged letter whole and bends a merged cross; page 2 turns what a three-input merge
// made and pairs the tricks; page 3 asks for three letters that each need a trick.
const std::vector<LevelDesign>& levelDesigns() {
    static const std::vector<LevelDesign> levels = {
        // Page 0
        {"First Light", {"I"}},
        {"Crossroads", {"Plus"}},
        {"Bend", {"C"}},
        {"Looking Glass", {"D"}},
        // Page 1
        {"Cup", {"U"}},
        {"Arch", {"n"}},
        {"Other Way", {"Reversed C"}},
        {"Half Moon", {"Reversed D"}},
        {"Turn It Whole", {"Bowl"}},
        {"Dome", {"Dome"}},
        {"Bent Cross", {"Ring open NE"}},
        {"Bent and Turned", {"Ring open NW"}},
        // Page 2
        {"Upside Down", {"Schwa"}},
        {"Backward e", {"Reversed e"}},
        {"Bowl and Dome", {"Bowl", "Dome"}},
        {"Two Hooks", {"Ring open NE", "Ring open NW"}},
        {"Crossed Hook", {"Plus in Ring open NE"}},
        {"Crossed Bowl", {"Plus in Ring open SE"}},
        {"Hall of Mirrors", {"Schwa", "Reversed e"}},
        {"Under the Dome", {"Reversed e", "Dome"}},
        // Page 3
        {"Three Turns", {"Bowl", "Dome", "Ring open NE"}},
        {"Cups and Crowns", {"Ring open NW", "Bowl", "Dome"}},
        {"Echoes", {"Schwa", "Ring open NE", "Dome"}},
        {"Moon Phases", {"Reversed e", "Ring open NW", "Bowl"}},
        {"Round Table", {"Schwa", "Bowl", "Ring open NW"}},
        {"Compass", {"Plus in Ring open NE", "Ring open NW", "Bowl"}},
        {"Weathervane", {"Plus in Ring open SE", "Ring open NE", "Dome"}},
        {"Grand Mill", {"Schwa", "Ring open NW", "Dome"}},
    };
    return levels;
}

} // namespace glyph::content

#include "Levels.h"

namespace glyph::content {

// Page 0 teaches one building kind per level (0 to 2 are the guided tutorials, 3 brings in
// the mirror). Each later level adds one idea: page 1 chains a turn or a merge on a curve,
// and ends with turning a merged letter whole; page 2 bends a merged cross, merges three
// and turns what three made; page 3 asks for two or three letters that each need a trick.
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
        {"Full Circle", {"O"}},
        {"Trident", {"Psi"}},
        {"Two Curves", {"C", "U"}},
        {"Turn It Whole", {"Bowl"}},
        // Page 2
        {"Dome", {"Dome"}},
        {"Bent Cross", {"Ring open NE"}},
        {"Spindle", {"Phi"}},
        {"Belted O", {"Theta"}},
        {"Upside Down", {"Schwa"}},
        {"Bent and Turned", {"Ring open NW"}},
        {"Bowl and Dome", {"Bowl", "Dome"}},
        {"Backward e", {"Reversed e"}},
        // Page 3
        {"Three Turns", {"Bowl", "Dome", "Ring open NE"}},
        {"Hall of Mirrors", {"Schwa", "Reversed e"}},
        {"Two Hooks", {"Ring open NE", "Ring open NW"}},
        {"Cups and Crowns", {"Ring open NW", "Bowl", "Dome"}},
        {"Echoes", {"Schwa", "Ring open NE", "Dome"}},
        {"Moon Phases", {"Reversed e", "Ring open NW", "Bowl"}},
        {"Round Table", {"Schwa", "Bowl", "Ring open NW"}},
        {"Grand Mill", {"Schwa", "Ring open NW", "Dome"}},
    };
    return levels;
}

} // namespace glyph::content

#include "Levels.h"

namespace glyph::content {

// Page 0 teaches one building kind per level (0 to 2 are the guided tutorials, 3 brings in
// the mirror); page 1 asks for one letter at a time, page 2 for richer letters and pairs,
// page 3 for long chains and several letters at once.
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
        {"Trident", {"Psi"}},
        {"Crescent", {"Round E"}},
        {"Two Curves", {"C", "U"}},
        {"Full Circle", {"O"}},
        // Page 2
        {"Umbrella", {"Umbrella"}},
        {"Spindle", {"Phi"}},
        {"Belted O", {"Theta"}},
        {"Little e", {"e"}},
        {"Upside Down", {"Schwa"}},
        {"Face to Face", {"D", "Reversed D"}},
        {"Bowl and Dome", {"Bowl", "Dome"}},
        {"Compass", {"Circled plus"}},
        // Page 3
        {"Cups and Crowns", {"U", "n", "Bowl", "Dome"}},
        {"Alphabet", {"I", "C", "U", "O", "D"}},
        {"Moon Phases", {"C", "D", "O", "Reversed D", "Reversed C"}},
        {"Greek Row", {"Theta", "Phi", "Psi"}},
        {"Round Table", {"Circled plus", "Theta", "Phi"}},
        {"Echoes", {"Round E", "Reversed round E", "e", "Reversed e"}},
        {"Hall of Mirrors", {"e", "Reversed e", "Schwa", "Reversed schwa"}},
        {"Grand Mill", {"Circled plus", "e", "Psi", "Umbrella", "Theta"}},
    };
    return levels;
}

} // namespace glyph::content

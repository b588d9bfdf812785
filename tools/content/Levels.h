#pragma once

#include <string>
#include <vector>

namespace glyph::content {

// One level as designed: its name and its target letters by name, left to right.
struct LevelDesign {
    std::string name;
    std::vector<std::string> targets;
};

// The 28 levels, index 0 first.
const std::vector<LevelDesign>& levelDesigns();

} // namespace glyph::content

#pragma once

#include <string>
#include <vector>

namespace glyph {

// Level count and level names. The names are appended by the level table's loader, one
// per data line, and never emptied.
struct Config {
    static constexpr int totalLevel = 28;
    static inline std::vector<std::string> levelName;
};

} // namespace glyph

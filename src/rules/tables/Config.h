#pragma once

namespace glyph {

// The number of levels; level indexes run from 0 to totalLevel - 1. The level names are
// part of the loaded tables (`RuleTables::levelName`).
struct Config {
    static constexpr int totalLevel = 28;
};

} // namespace glyph

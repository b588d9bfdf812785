#pragma once

#include "platform/services/MemoryTextResources.h"

#include <string>

namespace glyph::test {

// Twelve letters and the smallest tables that load: every basic table turns 1 into 2, the
// merge makes 3 of 1+2, and all 28 levels want letter 3.
inline void putSmallTables(MemoryTextResources& texts) {
    std::string letters;
    for (int id = 0; id < 12; ++id) {
        letters += std::to_string(id) + " | L" + std::to_string(id) + "\n";
    }
    texts.add("Letters/Letters.txt", letters);
    for (const char* basic : {"Curve", "Flip clockwise", "Flip counter clockwise",
                              "Mirror vertical", "Mirror horizontal"}) {
        texts.add(std::string("Config/Dev Config - ") + basic + ".csv", "h\n1,,,2\n");
    }
    texts.add("Config/Dev Config - Merge.csv", "h\n3,,,1+2\n");
    std::string levels = "h\n";
    for (int i = 0; i < 28; ++i) {
        levels += std::to_string(i) + ",L,3\n";
    }
    texts.add("Config/Dev Config - Level.csv", levels);
    // Par 3 everywhere: a supply, a flip and the merge.
    std::string pars = "Level,Par\n";
    for (int i = 0; i < 28; ++i) {
        pars += std::to_string(i) + ",3\n";
    }
    texts.add("Config/Dev Config - Par.csv", pars);
}

} // namespace glyph::test

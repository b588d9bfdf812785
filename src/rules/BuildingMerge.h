#pragma once

#include "rules/BuildingBase.h"

namespace glyph {

class listInt;

// Combines the letters on all its input ports by the merge recipes: the first recipe in
// file order whose letters equal the incoming ones as a multiset gives the output.
class BuildingMerge : public BuildingBase {
public:
    void OnUpdateInGoingLine() override;

    // The key of the first matching recipe, or 0.
    int calculateOutput();
    // Whether the incoming letters can all be taken from the recipe, one occurrence each.
    bool isMatch(const listInt& recipe);
};

} // namespace glyph

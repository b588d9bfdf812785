#pragma once

#include "rules/BuildingToggle.h"

namespace glyph {

// Reflects the incoming letter: about the vertical axis while `state` is true, the
// horizontal one otherwise.
class BuildingMirror : public BuildingToggle {
public:
    BuildingMirror()
        : BuildingToggle(
              {&RuleTables::Mirror_Vertical_Config, &RuleTables::Mirror_Horizontal_Config}) {}
};

} // namespace glyph

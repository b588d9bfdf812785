#pragma once

#include "rules/BuildingToggle.h"

namespace glyph {

// Turns the incoming letter a quarter turn: counter-clockwise while `state` is true,
// clockwise otherwise.
class BuildingFlip : public BuildingToggle {
public:
    BuildingFlip()
        : BuildingToggle(
              {&RuleTables::Flip_Counter_Clockwise_Config, &RuleTables::Flip_Clockwise_Config}) {}
};

} // namespace glyph

#pragma once

#include "rules/BuildingBase.h"

#include <array>
#include <string>

namespace glyph {

// Turns the incoming letter a quarter turn: counter-clockwise while `state` is true, clockwise
// otherwise.
// A click toggles the state; placing it on the map sets it to true.
class BuildingFlip : public BuildingBase {
public:
    bool state = false; // true: counter-clockwise
    std::array<std::string, 2> spine_appear_name_s{"appear", "appear_flip"};
    std::array<std::string, 2> spine_idle_name_s{"idle", "idle_flip"};

    void OnUpdateInGoingLine() override;

protected:
    void OnAddBuildingGameplay() override;
    void OnClick() override;
};

} // namespace glyph

#pragma once

#include "rules/BuildingBase.h"

#include <array>
#include <string>

namespace glyph {

// Reflects the incoming letter: about the vertical axis while `state` is true, the horizontal
// one otherwise.
// A click toggles the state; placing it on the map sets it to true.
class BuildingMirror : public BuildingBase {
public:
    bool state = false; // true: vertical
    std::array<std::string, 2> spine_appear_name_s{"appear", "appear_flip"};
    std::array<std::string, 2> spine_idle_name_s{"idle", "idle_flip"};

    void OnUpdateInGoingLine() override;

protected:
    void OnAddBuildingGameplay() override;
    void OnClick() override;
};

} // namespace glyph

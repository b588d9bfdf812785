#pragma once

#include "rules/BuildingBase.h"

namespace glyph {

// Emits the basic letter, always.
class BuildingSupply : public BuildingBase {
public:
    void OnAdd(BuildingHost* gameManager, StageBuilding buildingStage, BuildingBase* cloneOf,
               int curValue, int resultIndex, bool isPlayPlaceSound) override;
};

} // namespace glyph

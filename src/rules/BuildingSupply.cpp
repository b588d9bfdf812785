/*
 * Runs the base setup first and then sets the output to the fixed supply letter, so the caller's
 * `curValue` does not decide what is emitted.
 */
#include "rules/BuildingSupply.h"

#include "rules/tables/OutputRules.h"

namespace glyph {

void BuildingSupply::OnAdd(BuildingHost* manager, StageBuilding stage, BuildingBase* clone,
                           int curValue, int resultIndex, bool isPlayPlaceSound) {
    BuildingBase::OnAdd(manager, stage, clone, curValue, resultIndex, isPlayPlaceSound);
    outputID(kSupplyLetter);
}

} // namespace glyph

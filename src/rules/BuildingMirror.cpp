/*
 * Looks up the incoming letter in one of two tables chosen by `state` and sets the output before
 * the base class update runs; placing and clicking hand `state` to base helpers with both
 * animation name pairs.
 */
#include "rules/BuildingMirror.h"

#include "rules/BuildingHost.h"
#include "rules/tables/OutputRules.h"

namespace glyph {

void BuildingMirror::OnUpdateInGoingLine() {
    if (gameManager) {
        outputID(singleInputRule(state ? gameManager->ruleTables().Mirror_Vertical_Config
                                       : gameManager->ruleTables().Mirror_Horizontal_Config,
                                 incomingLetters(), Ins.size()));
    } else {
        // With no manager there are no tables to consult, so the output becomes 0.
        outputID(0);
    }
    BuildingBase::OnUpdateInGoingLine();
}

void BuildingMirror::OnAddBuildingGameplay() {
    placeToggled(state, spine_appear_name_s, spine_idle_name_s);
}

void BuildingMirror::OnClick() {
    toggleState(state, spine_appear_name_s, spine_idle_name_s);
}

} // namespace glyph

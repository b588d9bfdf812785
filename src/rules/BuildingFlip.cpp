/*
 * Picks one of two single-input tables by `state`, leaving the toggling, propagation and looks to
 * the shared base helpers.
 */
#include "rules/BuildingFlip.h"

#include "rules/BuildingHost.h"
#include "rules/tables/OutputRules.h"

namespace glyph {

void BuildingFlip::OnUpdateInGoingLine() {
    if (gameManager) {
        outputID(singleInputRule(state ? gameManager->ruleTables().Flip_Counter_Clockwise_Config
                                       : gameManager->ruleTables().Flip_Clockwise_Config,
                                 incomingLetters(), Ins.size()));
    } else {
        outputID(0);
    }
    // The output must be set by now, because targets read it through their links during this walk.
    BuildingBase::OnUpdateInGoingLine();
}

void BuildingFlip::OnAddBuildingGameplay() {
    placeToggled(state, spine_appear_name_s, spine_idle_name_s);
}

void BuildingFlip::OnClick() {
    toggleState(state, spine_appear_name_s, spine_idle_name_s);
}

} // namespace glyph

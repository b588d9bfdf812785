#include "rules/BuildingToggle.h"

#include "rules/BuildingHost.h"
#include "rules/tables/OutputRules.h"

namespace glyph {

void BuildingToggle::OnUpdateInGoingLine() {
    if (gameManager) {
        const RuleTables& tables = gameManager->ruleTables();
        outputID(singleInputRule(tables.*(state ? tables_.whenTrue : tables_.whenFalse),
                                 incomingLetters(), Ins.size()));
    } else {
        outputID(0);
    }
    BuildingBase::OnUpdateInGoingLine();
}

void BuildingToggle::OnAddBuildingGameplay() {
    placeToggled(state, spine_appear_name_s, spine_idle_name_s);
}

void BuildingToggle::OnClick() {
    toggleState(state, spine_appear_name_s, spine_idle_name_s, &spine_turn_name_s);
    if (gameManager) {
        gameManager->playSound("BuildingTurn");
    }
}

} // namespace glyph

#include "rules/BuildingToggle.h"

#include "rules/BuildingHost.h"
#include "rules/tables/OutputRules.h"

namespace glyph {

void BuildingToggle::OnUpdateInGoingLine() {
    outputID(outputFor(state));
    BuildingBase::OnUpdateInGoingLine();
}

int BuildingToggle::outputFor(bool whichState) {
    if (!gameManager) {
        return 0;
    }
    const RuleTables& tables = gameManager->ruleTables();
    return singleInputRule(tables.*(whichState ? tables_.whenTrue : tables_.whenFalse),
                           incomingLetters(), Ins.size());
}

void BuildingToggle::OnAddBuildingGameplay() {
    placeToggled(state, spine_appear_name_s, spine_idle_name_s);
}

void BuildingToggle::OnClick() {
    toggleState(state, spine_appear_name_s, spine_idle_name_s);
}

} // namespace glyph

#include "rules/BuildingToggle.h"

#include "rules/BuildingHost.h"
#include "rules/tables/OutputRules.h"

#include <cstddef>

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

void BuildingToggle::toggle() {
    state = !state;
    OnUpdateInGoingLine();
    const std::size_t look = state ? 0 : 1;
    spine_appear_name = spine_appear_name_s[look];
    spine_idle_name = spine_idle_name_s[look];
    PlaySpineAnim();
}

void BuildingToggle::OnAddBuildingGameplay() {
    placeOnGrid();
    state = false;
    toggle(); // a freshly placed one is in state true
}

void BuildingToggle::OnClick() {
    toggle();
}

} // namespace glyph

/*
 * Derives the output from the incoming letter and the table of the current state. Link updates and
 * clicks both recompute through OnUpdateInGoingLine().
 */
#include "rules/BuildingToggle.h"

#include "rules/BuildingHost.h"
#include "rules/tables/OutputRules.h"

#include <cstddef>

namespace glyph {

void BuildingToggle::OnUpdateInGoingLine() {
    outputID(outputFor(state));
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

// Leaves `state` alone, so either state can be queried; without a manager the result is 0.
int BuildingToggle::outputFor(bool whichState) {
    if (!gameManager) {
        return 0;
    }
    const RuleTables& tables = gameManager->ruleTables();
    return singleInputRule(tables.*(whichState ? tables_.whenTrue : tables_.whenFalse),
                           incomingLetters(), Ins.size());
}

void BuildingToggle::OnAddBuildingGameplay() {
    placeOnGrid();
    // Starting from false makes toggle() land on true while also computing the output and setting
    // the looks.
    state = false;
    toggle(); // a freshly placed one is in state true
}

void BuildingToggle::OnClick() {
    toggle();
}

} // namespace glyph

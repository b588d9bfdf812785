#include "rules/BuildingMirror.h"

#include "flow/GameManager.h"
#include "rules/OutputRules.h"

namespace glyph {

void BuildingMirror::OnUpdateInGoingLine() {
    if (gameManager) {
        outputID(singleInputRule(state ? gameManager->Mirror_Vertical_Config
                                       : gameManager->Mirror_Horizontal_Config,
                                 incomingLetters(), Ins.size()));
    } else {
        outputID(0);
    }
    BuildingBase::OnUpdateInGoingLine();
}

void BuildingMirror::OnAddBuildingGameplay() {
    placeOnGrid();
    state = false;
    OnClick(); // a freshly placed one is in state true and shows its first look
}

void BuildingMirror::OnClick() {
    state = !state;
    OnUpdateInGoingLine();
    const std::size_t look = state ? 0 : 1;
    spine_appear_name = spine_appear_name_s[look];
    spine_idle_name = spine_idle_name_s[look];
    PlaySpineAnim();
}

} // namespace glyph

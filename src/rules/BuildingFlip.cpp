#include "rules/BuildingFlip.h"

#include "flow/GameManager.h"
#include "rules/OutputRules.h"

namespace glyph {

void BuildingFlip::OnUpdateInGoingLine() {
    if (gameManager) {
        outputID(singleInputRule(state ? gameManager->Flip_Counter_Clockwise_Config
                                       : gameManager->Flip_Clockwise_Config,
                                 incomingLetters(), Ins.size()));
    } else {
        outputID(0);
    }
    BuildingBase::OnUpdateInGoingLine();
}

void BuildingFlip::OnAddBuildingGameplay() {
    placeOnGrid();
    state = false;
    OnClick(); // a freshly placed one is in state true and shows its first look
}

void BuildingFlip::OnClick() {
    state = !state;
    OnUpdateInGoingLine();
    const std::size_t look = state ? 0 : 1;
    spine_appear_name = spine_appear_name_s[look];
    spine_idle_name = spine_idle_name_s[look];
    PlaySpineAnim();
}

} // namespace glyph

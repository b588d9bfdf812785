#include "rules/BuildingResult.h"

#include "flow/DelayedCall.h"
#include "flow/GameManager.h"
#include "flow/GameSound.h"
#include "platform/ui/Image.h"
#include "rules/BuildingLooks.h"
#include "rules/OutputRules.h"

#include <algorithm>
#include <string>

namespace glyph {

void BuildingResult::OnAdd(GameManager* manager, StageBuilding stage, BuildingBase* clone,
                           int curValue, int index, bool isPlayPlaceSound) {
    BuildingBase::OnAdd(manager, stage, clone, curValue, index, isPlayPlaceSound);
    resultIndex = index;
    if (OutputIcon && manager && curValue >= 0 &&
        static_cast<std::size_t>(curValue) < manager->CharIcon.size()) {
        OutputIcon->picture = manager->CharIcon[static_cast<std::size_t>(curValue)];
    }
    isCompleted = false;
    updateCompleteVisual(false);
    isHint = false;
}

void BuildingResult::OnPointerDown(const PointerEvent& /*event*/) {}

bool BuildingResult::isComplete() {
    return resultComplete(outputID(), isHint, incomingLetters(), Ins.size());
}

void BuildingResult::OnUpdateInGoingLine() {
    if (isComplete()) {
        updateCompleteVisual(true);
        if (gameManager) {
            gameManager->CheckWin();
        }
    } else {
        updateCompleteVisual(false);
    }
    BuildingBase::OnUpdateInGoingLine();
}

void BuildingResult::Hint() {
    isHint = true;
    OnUpdateInGoingLine();
}

void BuildingResult::updateCompleteVisual(bool completed) {
    if (completed) {
        setEmissionRate(SmokeFX, kSmokeRate);
        if (!isCompleted) {
            playOnce(spine, "appear_2");
            queueLoop(spine, spine_idle_name);
            const std::string sound = std::to_string(std::clamp(resultIndex, 0, kLastSoundIndex));
            DelayedGameCall(world(), kSoundDelay,
                            [w = &world(), sound] { PlayGameSound(*w, sound); });
        }
    } else {
        setEmissionRate(SmokeFX, 0.0f);
        if (isCompleted) {
            playOnce(spine, spine_appear_name);
        }
    }
    isCompleted = completed;
}

void BuildingResult::PlaySpineAnim() {
    if (!showSkeleton()) {
        return;
    }
    playOnce(spine, spine_appear_name);
    scalePortsIn();
}

} // namespace glyph

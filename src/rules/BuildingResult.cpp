/*
 * Tracks whether a result building has its target letter and shows that state. A link update
 * re-evaluates completion and sets the visuals; a token arriving later marks the delivery. Both
 * paths ask the manager for the win test, and isDelivered() is what separates a merely linked
 * target from one that has arrived.
 */
#include "rules/BuildingResult.h"

#include "platform/ui/Image.h"
#include "rules/BuildingHost.h"
#include "rules/BuildingLooks.h"
#include "rules/tables/OutputRules.h"

#include <algorithm>
#include <string>

namespace glyph {

void BuildingResult::OnAdd(BuildingHost* manager, StageBuilding stage, BuildingBase* clone,
                           int curValue, int index, bool isPlayPlaceSound) {
    BuildingBase::OnAdd(manager, stage, clone, curValue, index, isPlayPlaceSound);
    resultIndex = index;
    if (OutputIcon && manager && curValue >= 0 &&
        static_cast<std::size_t>(curValue) < manager->letterIcons().size()) {
        OutputIcon->picture = manager->letterIcons()[static_cast<std::size_t>(curValue)];
    }
    // Cleared before the visual update, so a reused building only stops its smoke and does not
    // replay its appear clip.
    isCompleted = false;
    updateCompleteVisual(false);
    isHint = false;
    isArrived = false;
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
        isArrived = false; // the next delivery must travel the link again
    }
    BuildingBase::OnUpdateInGoingLine();
}

bool BuildingResult::isDelivered() {
    return isComplete() && (isHint || isArrived);
}

void BuildingResult::OnTokenArrived(int letter) {
    // Once one token has delivered, later ones are ignored until an update finds the building
    // incomplete.
    if (isArrived || letter != outputID() || !isComplete()) {
        return;
    }
    isArrived = true;
    if (gameManager) {
        gameManager->LetterDelivered(letter);
        gameManager->CheckWin();
    }
}

void BuildingResult::Hint() {
    isHint = true;
    OnUpdateInGoingLine();
}

void BuildingResult::updateCompleteVisual(bool completed) {
    if (completed) {
        setEmissionRate(SmokeFX, kSmokeRate);
        // Repeated updates while complete skip this block, so clip and sound start only on the
        // change.
        if (!isCompleted) {
            playOnce(spine, "appear_2");
            queueLoop(spine, spine_idle_name);
            if (gameManager) {
                gameManager->delayedCall(
                    kSoundDelay,
                    [host = gameManager,
                     sound = std::to_string(std::clamp(resultIndex, 0, kLastSoundIndex))] {
                        // The closure holds the host and a ready-made name, not this building;
                        // index 9 gives "7".
                        host->playSound(sound);
                    });
            }
        }
    } else {
        setEmissionRate(SmokeFX, 0.0f);
        if (isCompleted) {
            playOnce(spine, spine_appear_name);
        }
    }
    // Stored last, because both branches compare against the previous state.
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

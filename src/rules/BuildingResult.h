#pragma once

#include "rules/BuildingBase.h"

namespace glyph {

// Placed by the level with its target letter, which it holds as its output. It is
// complete when the target is on its link, or once a hint was spent on it; each update
// that finds it complete, and each token that brings the target in, asks the game manager
// for the win test, which waits until the target has arrived.
class BuildingResult : public BuildingBase {
public:
    bool isHint = false;
    bool isCompleted = false;
    bool isArrived = false; // a token brought the target while complete; reset when not complete
    int resultIndex = 0;    // among the level's result buildings, left to right, from 0
    ParticleEffect* SmokeFX = nullptr; // template
    Image* OutputIcon = nullptr;       // template; shows the target letter

    static constexpr float kSmokeRate = 4.0f;  // particles per second while complete
    static constexpr float kSoundDelay = 0.2f; // seconds from completion to its sound
    static constexpr int kLastSoundIndex = 7;  // later result buildings share sound "7"

    void OnAdd(BuildingHost* gameManager, StageBuilding buildingStage, BuildingBase* cloneOf,
               int curValue, int resultIndex, bool isPlayPlaceSound) override;
    // Result buildings can be neither dragged, clicked nor deleted.
    void OnPointerDown(const PointerEvent& event) override;
    void OnUpdateInGoingLine() override;
    bool isComplete() override;
    void Hint() override;
    bool isDelivered() override;
    // The target arriving while complete delivers the result and asks for the win test.
    void OnTokenArrived(int letter) override;

    void updateCompleteVisual(bool isCompleted);

protected:
    // The appear animation once, nothing queued: an incomplete result holds its last pose.
    void PlaySpineAnim() override;
};

} // namespace glyph

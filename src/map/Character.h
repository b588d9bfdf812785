#pragma once

#include "platform/core/Component.h"
#include "platform/routine/RoutineHandle.h"
#include "platform/tween/TweenHandle.h"
#include "rules/BuildingToken.h"

namespace glyph {

class FadeGroup;
class Image;
class LineBase;

// A letter token: either one hopping along a link (`Init`) or an output puff drifting out
// of an unlinked output (`InitBuilding`).
class Character : public Component, public BuildingToken {
public:
    Image* Icon = nullptr;        // the letter's picture (template)
    FadeGroup* opacity = nullptr; // the token's alpha (template)
    int CharID = 0;
    LineBase* lineBase = nullptr;         // a link token's link
    BuildingBase* buildingBase = nullptr; // a puff's building
    BuildingHost* gameManager = nullptr;
    int curPos = 0; // the segment a link token is moving to
    TweenHandle AnimTween;
    TweenHandle AnimTween1;
    RoutineHandle moveRoutine;

    // Starts a link token at the first segment of `_lineBase`.
    void Init(int charId, LineBase* _lineBase, BuildingHost* _gameManager);
    void InitBuilding(int charId, BuildingBase* _buildingBase, BuildingHost* _gameManager) override;
    // Stops the move routine and the tweens without completing them.
    void OnRemove() override;
    Node& tokenNode() override { return node(); }

private:
    // One hop of a link token: the next segment, or the port after the last one.
    void Move();
    void finishHop();
    void finishPuff();

    // Seconds of the current frame a tween made now is stepped by before it is seen; a
    // token spawned by its owner's routine waits them out so its motion starts on its
    // spawn frame.
    float lead_ = 0;
};

} // namespace glyph

#pragma once

#include "platform/core/Component.h"
#include "platform/tween/TweenHandle.h"

namespace glyph {

class BuildingHost;
class Image;
class LineBaseUI;

// A token of a home-screen conveyor.
class CharacterUI : public Component {
public:
    Image* Icon = nullptr; // the letter's picture (template)
    int CharID = 0;
    LineBaseUI* lineBaseUI = nullptr;
    BuildingHost* gameManager = nullptr;
    int curPos = 0;
    TweenHandle AnimTween;
    TweenHandle AnimTween1;
    float MoveDuration = 0.45f; // one hop: LineAnimDuration x 3

    void Init(int charId, LineBaseUI* _lineBaseUI, BuildingHost* _gameManager);
    void OnRemove();

private:
    // One hop to the next segment; past the last one the token goes back to the pool.
    void Move();

    float lead_ = 0; // see Character::lead_
};

} // namespace glyph

#pragma once

#include "platform/core/Component.h"
#include "platform/routine/RoutineHandle.h"

#include <vector>

namespace glyph {

class BuildingHost;
class CharacterUI;
class Line;

// A decorative conveyor of the home screen: tokens of one letter run along its segments.
class LineBaseUI : public Component {
public:
    std::vector<Line*> lines;             // the segments in travel order (scene)
    int outputID = 0;                     // the letter its tokens show (scene)
    std::vector<CharacterUI*> characters; // tokens in flight
    BuildingHost* gameManager = nullptr;
    RoutineHandle spawnRoutine;

    void Init(BuildingHost* _gameManager);
    void PlayAnim();
    void StopAnim();
    CharacterUI* SpawnCharacter();
};

} // namespace glyph

#include "map/LineBaseUI.h"

#include "map/CharacterUI.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineScheduler.h"
#include "rules/BuildingHost.h"
#include "rules/GameplayConfig.h"
#include "rules/TokenRun.h"

namespace glyph {

namespace {

// The hop time equals the period, so the tokens run one segment apart without a pause.
Routine runConveyor(LineBaseUI& conveyor) {
    WaitForSeconds w(GameplayConfig::LineAnimDuration * 3);
    for (;;) {
        conveyor.SpawnCharacter();
        co_await w;
    }
}

} // namespace

void LineBaseUI::Init(BuildingHost* _gameManager) {
    gameManager = _gameManager;
    PlayAnim();
}

void LineBaseUI::PlayAnim() {
    StopAnim();
    spawnRoutine = world().routines().start(this, runConveyor(*this));
}

void LineBaseUI::StopAnim() {
    stopTokenRun(world(), spawnRoutine, characters, gameManager);
}

CharacterUI* LineBaseUI::SpawnCharacter() {
    if (!gameManager || lines.empty()) {
        return nullptr;
    }
    CharacterUI* token = gameManager->SpawnItem<CharacterUI>("CharacterUI", &node());
    if (!token) {
        return nullptr;
    }
    // Listed before it starts: on a one-segment conveyor it is done, and gone, at once.
    characters.push_back(token);
    token->Init(outputID, this, gameManager);
    return !characters.empty() && characters.back() == token ? token : nullptr;
}

} // namespace glyph

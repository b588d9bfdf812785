#include "map/Character.h"
#include "map/LineBase.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineScheduler.h"
#include "rules/BuildingBase.h"
#include "rules/BuildingHost.h"
#include "rules/GameplayConfig.h"
#include "rules/TokenRun.h"

namespace glyph {

namespace {

// A token leaves the source end every period while the source is fed; an unfed source
// keeps the rhythm and sends nothing.
Routine spawnTokens(LineBase& link) {
    WaitForSeconds period(GameplayConfig::LineAnimDuration * 4);
    for (;;) {
        if (link.from && link.from->isHaveInput()) {
            link.SpawnCharacter();
        }
        co_await period;
    }
}

} // namespace

void LineBase::PlayAnim() {
    StopAnim();
    spawnRoutine = world().routines().start(this, spawnTokens(*this));
}

void LineBase::StopAnim() {
    stopTokenRun(world(), spawnRoutine, characters, gameManager);
}

Character* LineBase::SpawnCharacter() {
    if (!gameManager || !from || lines.empty()) {
        return nullptr;
    }
    Character* token = gameManager->SpawnItem<Character>("Character", &node());
    if (!token) {
        return nullptr;
    }
    characters.push_back(token);
    token->Init(from->outputID(), this, gameManager);
    return token;
}

} // namespace glyph

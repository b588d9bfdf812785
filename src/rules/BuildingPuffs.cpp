#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineScheduler.h"
#include "rules/BuildingBase.h"
#include "rules/BuildingHost.h"
#include "rules/BuildingToken.h"
#include "rules/GameplayConfig.h"
#include "rules/TokenRun.h"

namespace glyph {

namespace {

// An unlinked, fed output drops its letter every period. The first frame is skipped so a
// building just placed shows its appear look before it puffs.
Routine dropPuffs(BuildingBase& building) {
    co_await WaitForFrame{};
    WaitForSeconds period(GameplayConfig::LineAnimDuration * 4);
    for (;;) {
        if (building.Out && building.outGoLines.empty() && building.isHaveInput()) {
            building.SpawnCharacter();
        }
        co_await period;
    }
}

} // namespace

BuildingToken* BuildingBase::SpawnCharacter() {
    if (!gameManager) {
        return nullptr;
    }
    Node* node = gameManager->SpawnNode("Character", AnimHolder ? AnimHolder : &this->node());
    if (!node) {
        return nullptr;
    }
    BuildingToken* token = node->getComponent<BuildingToken>();
    if (!token) {
        gameManager->DespawnItem(node);
        return nullptr;
    }
    characters.push_back(token);
    token->InitBuilding(outputID(), this, gameManager);
    return token;
}

void BuildingBase::restartPuffs() {
    RoutineScheduler& routines = world().routines();
    routines.stop(puffRoutine);
    puffRoutine = routines.start(this, dropPuffs(*this));
}

void BuildingBase::stopPuffs() {
    stopTokenRun(world(), puffRoutine, characters, gameManager);
}

} // namespace glyph

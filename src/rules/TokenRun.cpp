/*
 * Ends token-sending routines and hands token objects back; stopping also resets the caller's
 * handle, so it no longer refers to the stopped routine.
 */
#include "rules/TokenRun.h"

#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/routine/RoutineScheduler.h"
#include "rules/BuildingHost.h"

namespace glyph {

void stopTokenRoutine(World& world, RoutineHandle& routine) {
    world.routines().stop(routine);
    routine = {};
}

void giveTokenBack(World& world, BuildingHost* host, Node& token) {
    if (host) {
        host->DespawnItem(&token);
    } else {
        world.pool().despawn(&token);
    }
}

} // namespace glyph

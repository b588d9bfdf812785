#pragma once

#include "platform/routine/RoutineHandle.h"
#include "rules/BuildingToken.h"

#include <type_traits>
#include <vector>

namespace glyph {

class BuildingHost;
class Node;
class World;

// A routine that sends letter tokens, and the tokens it has sent that are still in flight:
// a link's tokens, a building's output puffs, a home-screen conveyor's tokens.

// Stops `routine` and forgets it.
void stopTokenRoutine(World& world, RoutineHandle& routine);

// Gives a token's scene object back to the pool: through the host when there is one (it
// owns the copies it spawned), else straight to the world's pool.
void giveTokenBack(World& world, BuildingHost* host, Node& token);

// Stops the routine, then every token where it is (its motion not completed) and gives it
// back; the list ends empty.
template <class Token>
void stopTokenRun(World& world, RoutineHandle& routine, std::vector<Token*>& tokens,
                  BuildingHost* host) {
    stopTokenRoutine(world, routine);
    for (Token* token : tokens) {
        token->OnRemove();
        if constexpr (std::is_base_of_v<BuildingToken, Token>) {
            giveTokenBack(world, host, token->tokenNode());
        } else {
            giveTokenBack(world, host, token->node());
        }
    }
    tokens.clear();
}

} // namespace glyph

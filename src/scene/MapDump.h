#pragma once

#include <nlohmann/json.hpp>

namespace glyph {

class GameManager;
struct HeadlessHooks;

// The dump's `map` section: the view, the buildings and guides (with the look each port
// shows), the links with their segments and tokens, the output puffs in flight.
// Positions are map coordinates.
nlohmann::json mapDump(GameManager& gm);

// Plugs the map into a scripted run: the `map` dump section and the `map:X,Y` and `tool:K`
// points.
void registerMapHooks(HeadlessHooks& hooks, GameManager& gm);

} // namespace glyph

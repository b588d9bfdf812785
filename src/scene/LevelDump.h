#pragma once

#include <nlohmann/json.hpp>

namespace glyph {

class GameManager;
struct HeadlessHooks;

// The dump's `level` section: the level being played (`CurrentLevel`), whether it runs and
// is won, the tutorial's step and the result buildings as indexes into `map.buildings`.
nlohmann::json levelDump(const GameManager& gm);

void registerLevelHooks(HeadlessHooks& hooks, GameManager& gm);

} // namespace glyph

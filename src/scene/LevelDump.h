#pragma once

#include <nlohmann/json.hpp>

namespace glyph {

class GameManager;
struct HeadlessHooks;

// The dump's `level` section: the level being played (`CurrentLevel`), whether it runs and
// is won, the tutorial's step, the result buildings as indexes into `map.buildings`, the
// level's par and the buildings the player has placed, the win's stars and whether a hint
// completed a result of it.
nlohmann::json levelDump(const GameManager& gm);
// The dump's `best` section: the stored bests, level index to count ({} without a record).
nlohmann::json bestDump();
// The dump's `stars` section: the stored stars, level index to 1..3 ({} without a record).
nlohmann::json starsDump();
// The dump's `win` section: the win banner's picture of the machine, the file it was last
// saved to (or the download's name), its error, and the banner's line about it.
nlohmann::json winDump(const GameManager& gm);
// The dump's `daily` section: today's date, the puzzle's targets and par (none and 0 when
// there is no puzzle), the player's best and streak on that day, whether it is won, and
// whether it is being played.
nlohmann::json dailyDump(GameManager& gm);

void registerLevelHooks(HeadlessHooks& hooks, GameManager& gm);

} // namespace glyph

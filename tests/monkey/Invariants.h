#pragma once

// What must hold of a running game whatever the player did: read straight from the game
// manager's lists, the scene tree and the object pool.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace glyph {

class GameManager;
class World;

namespace monkey {

// The most copies (in the scene and idle) each pool template ever had, kept across checks.
struct PoolPeaks {
    std::map<std::string, std::size_t, std::less<>> copies;
};

// More copies of one template than this is a pool growing without bound: a map full of
// buildings, every one linked, holds a few hundred segments and tokens at most.
inline constexpr std::size_t kMaxCopiesPerTemplate = 4000;

// Every broken invariant, one line each; empty when all hold.
//
// - the map's view is scaled within the zoom clamp and panned within its limits, and the
//   drag holder sits on the map's placement;
// - every building of the map lies inside the map and overlaps no other one;
// - every link joins two buildings of the map, from the source's output port to one of the
//   target's input ports, listed once by each end; no input port carries two links, and
//   each input port shows the linked look exactly when a link occupies it;
// - every letter token in the scene is owned by exactly one list (a link's, a building's
//   puffs, a home conveyor's) and no list holds a token the pool has taken back;
// - the pool holds no copy in the scene that nothing owns (links, segments, tokens), and no
//   template has more than kMaxCopiesPerTemplate copies;
// - with `released` (no finger down and a frame run since the last lift): no press is under
//   way and the drag holder holds no copy. Without it, every copy there is the dragged copy
//   of a press under way.
std::vector<std::string> checkInvariants(World& world, GameManager& gm, PoolPeaks& peaks,
                                         bool released);

} // namespace monkey
} // namespace glyph

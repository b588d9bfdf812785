#pragma once

#include "platform/core/Vec.h"

namespace glyph {

class GameManager;
class Node;

// The gameplay scene's map and toolbar, as a scene would author them.
namespace mapscene {
inline constexpr Vec2 kMapSize{3002, 3002};         // the backdrop: the buildable map and its edge
inline constexpr float kToolbarHeight = 300;        // the toolbar panel along the bottom
inline constexpr float kToolbarRow = 260;           // one row of toolbar buildings
inline constexpr float kToolbarScale = 1.3f;        // toolbar buildings are shown larger
inline constexpr Vec2 kContentRest{0, kToolbarRow}; // the first row in view
} // namespace mapscene

// Builds the map (`mapHolder` with its backdrop and holders, `tempHolder` beside it) and the
// toolbar (`ItemUI`, its clipped content with the six toolbar buildings, the tutorial's
// cover) and the delete zone over the toolbar under `canvas`, and hands them to `gm`. The
// map rests at the map's base position and scale 1.
void buildMapScene(GameManager& gm, Node& canvas);

} // namespace glyph

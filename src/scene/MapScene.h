#pragma once

#include "platform/core/Vec.h"

#include <cstddef>

namespace glyph {

class GameManager;
class Node;

// The gameplay scene's map and toolbar, as a scene would author them.
namespace mapscene {
inline constexpr Vec2 kMapSize{3002, 3002};         // the backdrop: the buildable map and its edge
inline constexpr float kToolbarHeight = 300;        // the toolbar panel along the bottom
inline constexpr float kToolbarRow = 260;           // one row of toolbar buildings
inline constexpr float kToolbarScale = 1.5f;        // larger: a 100-unit body is 48 dp
inline constexpr float kToolbarSlotMax = 300;       // a slot of the four-wide row, at most
inline constexpr float kSecondRowSpacing = 256;     // the two merges apart, at least
inline constexpr Vec2 kContentRest{0, kToolbarRow}; // the first row in view
} // namespace mapscene

// Builds the map (`mapHolder` with its backdrop and holders, `tempHolder` beside it) and the
// toolbar (`ItemUI`, its clipped content with the six toolbar buildings, the tutorial's
// cover) and the delete zone over the toolbar under `canvas`, and hands them to `gm`. The
// map rests at the map's base position and scale 1. The toolbar stands on the screen's
// bottom edge, its buildings above the safe area's: four to a row behind a one-row window
// on a portrait canvas, all six in one row on a wide one (see CanvasLayout).
void buildMapScene(GameManager& gm, Node& canvas);

// Where the toolbar building `index` stands in the toolbar's holder, with the canvas laid
// out `wide` or not and the holder `windowWidth` wide.
Vec2 toolbarSlot(std::size_t index, bool wide, float windowWidth);

} // namespace glyph

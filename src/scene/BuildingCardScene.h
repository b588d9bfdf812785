#pragma once

namespace glyph {

class BuildingCard;
class GameManager;
class Node;

// The long-press card over the map (`BuildingCard`), as the last child of `canvas` so far:
// over the map, the toolbar and the dragged copies, under what is built after it.
BuildingCard* buildBuildingCard(GameManager& gm, Node& canvas);

} // namespace glyph

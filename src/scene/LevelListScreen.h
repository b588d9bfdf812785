#pragma once

#include "screens/LevelUI.h"

namespace glyph {

class GameManager;
class Node;

// The level list (`LevelUI`, switched off until opened) as the last child of `canvas`:
// `BtnBack` and `BtnSettings` along the top, page 0 (levels 0 to 3) under its header tab
// `BtnPage0`, the tabs `BtnPage1` to `BtnPage3` and their pages below. The level buttons
// `Level0` ... `Level27` are made by the list at its first opening, from the template
// this hands it. The level names are `gm`'s tables.
LevelUI* buildLevelListScreen(GameManager& gm, Node& canvas);

} // namespace glyph

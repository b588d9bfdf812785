#pragma once

#include "screens/HomeUI.h"

namespace glyph {

class GameManager;
class Node;

// The home screen (`HomeUI`, switched off until the screen manager opens it) as the last
// child of `canvas`: the map's backdrop, the title, two decorative conveyors (their tokens
// come from the game manager the screen manager hands them) and the buttons `BtnPlay`,
// `BtnLevels`, `BtnDaily` (today's puzzle of `gm`, with its streak), within 430 units of the
// centre so that a 9 : 19.5 phone shows them whole, `BtnSettings` in the safe area's top
// right corner and `BtnBook` (the book of letters) in its top left.
HomeUI* buildHomeScreen(Node& canvas, GameManager& gm);

} // namespace glyph

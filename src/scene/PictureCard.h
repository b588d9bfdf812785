#pragma once

#include "flow/MachinePicture.h"

namespace glyph {

class Node;

// The card drawn over a machine's picture (the band with the level's number, name and
// stars, and the game's name in a corner), authored in the picture's pixels from its
// lower-left corner, under "PictureStage", a child of `canvas` that stays off: the screen
// never shows it, a picture draws it. The banner's line is not part of it.
PictureScene buildPictureCard(Node& canvas);

} // namespace glyph

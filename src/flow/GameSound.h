#pragma once

#include <string_view>

namespace glyph {

class World;

// The game's "play the effect of this name". The audio manager, when it arrives, puts its
// own rules here (the sound setting, names matched without regard to case, the warning for
// a missing clip); until then the name goes straight to the world's effects output, and
// nothing plays when there is none.
void PlayGameSound(World& world, std::string_view name);

} // namespace glyph

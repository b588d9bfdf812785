#pragma once

#include <SDL.h>

#include <string>

namespace glyph {

// Shows `text` in a modal error box titled with the game's name, for a player who started
// the game from a desktop and sees no terminal. Shown only where there is a screen: with
// a video driver that draws nowhere (dummy, offscreen: tests and benchmarks) nobody could
// close the box. False when nothing was shown.
bool showErrorBox(const std::string& text, SDL_Window* parent = nullptr);

} // namespace glyph

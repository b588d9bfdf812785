#pragma once

#include <SDL.h>

#include <string>

namespace glyph {

// Writes `surface` as a PNG file. On failure `error` is one line naming the file and the
// reason: "cannot write shots/a.png: No space left on device".
bool savePng(SDL_Surface* surface, const std::string& path, std::string& error);
// The PNG of `surface` in memory; false with SDL's reason in `error`.
bool encodePng(SDL_Surface* surface, std::string& png, std::string& error);

} // namespace glyph

/*
 * Asks SDL for its current video driver first, which is null before video starts, and shows the
 * box only after that check.
 */
#include "platform/sdl/ErrorBox.h"

#include <cstring>

namespace glyph {

bool showErrorBox(const std::string& text, SDL_Window* parent) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) {
        return false;
    }
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "GlyphMill", text.c_str(), parent) == 0;
}

} // namespace glyph

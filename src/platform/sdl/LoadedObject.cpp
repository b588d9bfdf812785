/*
 * Looks up a library function by name and, on failure only, writes the reason.
 */
#include "platform/sdl/LoadedObject.h"

namespace glyph {

void* loadFunction(void* object, const char* file, const char* name, std::string& why) {
    void* found = SDL_LoadFunction(object, name);
    if (!found) {
        why = std::string(file) + " has no " + name;
    }
    return found;
}

} // namespace glyph

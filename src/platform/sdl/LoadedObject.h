#pragma once

#include <SDL_loadso.h>

#include <string>

namespace glyph {

// A function of a library loaded at run time (SDL_LoadObject) into `into`; false, with
// "FILE has no NAME" in `why`, when the library has none of that name.
template <class Pointer>
bool resolveFunction(void* object, const char* file, const char* name, Pointer& into,
                     std::string& why) {
    into = reinterpret_cast<Pointer>(SDL_LoadFunction(object, name));
    if (!into) {
        why = std::string(file) + " has no " + name;
    }
    return into != nullptr;
}

} // namespace glyph

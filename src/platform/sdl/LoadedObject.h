#pragma once

#include <SDL_loadso.h>

#include <string>

namespace glyph {

// A function of a library loaded at run time (SDL_LoadObject), or null with "FILE has no
// NAME" in `why` when the library has none of that name.
void* loadFunction(void* object, const char* file, const char* name, std::string& why);

// The same into a typed pointer; false when there is none. Only the cast is a template, so
// each of the many signatures costs no copy of the lookup.
template <class Pointer>
bool resolveFunction(void* object, const char* file, const char* name, Pointer& into,
                     std::string& why) {
    into = reinterpret_cast<Pointer>(loadFunction(object, file, name, why));
    return into != nullptr;
}

} // namespace glyph

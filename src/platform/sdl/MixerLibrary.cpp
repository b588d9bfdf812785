/*
 * Hands out a table of SDL_mixer function pointers, either taken from the linked symbols or
 * resolved from a shared object opened by name. In the loading build the finished tables sit in a
 * map keyed by file name, under a mutex held through the whole load, so two threads asking at once
 * for the same file open it once.
 */
#include "platform/sdl/MixerLibrary.h"

#include "platform/sdl/LoadedObject.h"

#include <map>
#include <memory>
#include <mutex>

namespace glyph {

#if GLYPH_LINKED_SDL_LIBRARIES
// The browser build links it: a page has no libraries to load.
const MixerLibrary* loadMixerLibrary(const std::string&, std::string&) {
    static const MixerLibrary table = [] {
        MixerLibrary t;
#define GLYPH_MIXER_LINK(name) t.name = &::Mix_##name;
        GLYPH_MIXER_FUNCTIONS(GLYPH_MIXER_LINK)
#undef GLYPH_MIXER_LINK
        return t;
    }();
    return &table;
}
#else
const MixerLibrary* loadMixerLibrary(const std::string& file, std::string& missing) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<MixerLibrary>> loaded;
    const std::lock_guard<std::mutex> hold(lock);
    if (auto it = loaded.find(file); it != loaded.end()) {
        return it->second.get();
    }
    void* object = SDL_LoadObject(file.c_str());
    if (!object) {
        missing = SDL_GetError();
        return nullptr;
    }
    // Only a complete table enters the map, so a failed attempt leaves no entry and the next
    // request for that file tries again.
    auto library = std::make_unique<MixerLibrary>();
#define GLYPH_MIXER_RESOLVE(name)                                                                  \
    if (!resolveFunction(object, file.c_str(), "Mix_" #name, library->name, missing)) {            \
        SDL_UnloadObject(object);                                                                  \
        return nullptr;                                                                            \
    }
    GLYPH_MIXER_FUNCTIONS(GLYPH_MIXER_RESOLVE)
#undef GLYPH_MIXER_RESOLVE
    return loaded.emplace(file, std::move(library)).first->second.get();
}

#endif

} // namespace glyph

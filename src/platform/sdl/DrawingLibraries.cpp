#include "platform/sdl/DrawingLibraries.h"

#include <SDL_loadso.h>

#include <atomic>
#include <cstdio>

namespace glyph {

namespace {

std::atomic<bool> imageLoaded{false};

// `fill` resolves every function of the table in `object`; false with the missing one.
template <class Table, class Fill>
const Table* load(const char* file, std::string& why, Fill fill) {
    static Table table;
    void* object = SDL_LoadObject(file);
    if (!object) {
        why = SDL_GetError();
        return nullptr;
    }
    if (!fill(table, object, why)) {
        SDL_UnloadObject(object);
        return nullptr;
    }
    return &table; // never unloaded: its threads and types may outlive any one user
}

template <class Pointer>
bool resolve(void* object, const char* file, const char* name, Pointer& into, std::string& why) {
    into = reinterpret_cast<Pointer>(SDL_LoadFunction(object, name));
    if (!into) {
        why = std::string(file) + " has no " + name;
    }
    return into != nullptr;
}

std::string version(const char* what, int major, int minor, int patch) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %d.%d.%d", what, major, minor, patch);
    return text;
}

} // namespace

std::string ImageLibrary::versions() const {
    const SDL_version* v = Linked_Version();
    return version("SDL_image", v->major, v->minor, v->patch);
}

std::string FontLibrary::versions() const {
    const SDL_version* v = Linked_Version();
    int ft[3] = {}, hb[3] = {};
    GetFreeTypeVersion(&ft[0], &ft[1], &ft[2]);
    GetHarfBuzzVersion(&hb[0], &hb[1], &hb[2]);
    return version("SDL_ttf", v->major, v->minor, v->patch) +
           version(" FreeType", ft[0], ft[1], ft[2]) + version(" HarfBuzz", hb[0], hb[1], hb[2]);
}

const ImageLibrary* imageLibrary(std::string& missing) {
    static std::string why;
    static const ImageLibrary* const table =
        load<ImageLibrary>(kImageLibraryFile, why, [](ImageLibrary& t, void* o, std::string& w) {
#define GLYPH_IMAGE_RESOLVE(name) &&resolve(o, kImageLibraryFile, "IMG_" #name, t.name, w)
            return true GLYPH_IMAGE_FUNCTIONS(GLYPH_IMAGE_RESOLVE);
#undef GLYPH_IMAGE_RESOLVE
        });
    if (!table) {
        missing = why;
    } else {
        imageLoaded = true;
    }
    return table;
}

const FontLibrary* fontLibrary(std::string& missing) {
    static std::string why;
    static const FontLibrary* const table =
        load<FontLibrary>(kFontLibraryFile, why, [](FontLibrary& t, void* o, std::string& w) {
#define GLYPH_FONT_RESOLVE(name) &&resolve(o, kFontLibraryFile, "TTF_" #name, t.name, w)
            return true GLYPH_FONT_FUNCTIONS(GLYPH_FONT_RESOLVE);
#undef GLYPH_FONT_RESOLVE
        });
    if (!table) {
        missing = why;
    }
    return table;
}

bool imageLibraryLoaded() {
    return imageLoaded;
}

} // namespace glyph

/*
 * Builds the tables of SDL_image and SDL_ttf function pointers through which callers reach these
 * libraries. With GLYPH_LINKED_SDL_LIBRARIES set the pointers come from the linked symbols;
 * otherwise loadOnce opens the shared object and a fill lambda resolves the names one after
 * another. Either way a table is a function-local static built on the first request, and
 * imageLoaded records that the image table has been handed out.
 */
#include "platform/sdl/DrawingLibraries.h"

#include "platform/sdl/LoadedObject.h"

#include <atomic>
#include <cstdio>

namespace glyph {

namespace {

std::atomic<bool> imageLoaded{false};

#if !GLYPH_LINKED_SDL_LIBRARIES
// The table `fill` resolves in `file`, loaded the first time (never unloaded: its threads
// and types may outlive any one user); null with the reason in `missing`, every time.
template <class Table, class Fill>
const Table* loadOnce(const char* file, std::string& missing, Fill fill) {
    struct Loaded {
        const Table* table = nullptr;
        std::string why;
    };
    // The static's initialiser runs once while other threads wait for it, so the load is tried a
    // single time: a failure is kept with its reason and not retried. Each caller passes a lambda
    // of its own type and so gets its own pair of statics.
    static const Loaded loaded = [&] {
        static Table table;
        Loaded l;
        void* object = SDL_LoadObject(file);
        if (!object) {
            l.why = SDL_GetError();
        } else if (!fill(table, object, l.why)) {
            // One missing function rejects the whole library. The partly filled table is not
            // handed out, so its pointers into the unloaded object are never called.
            SDL_UnloadObject(object);
        } else {
            l.table = &table;
        }
        return l;
    }();
    if (!loaded.table) {
        missing = loaded.why;
    }
    return loaded.table;
}
#endif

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
    // The leading spaces part the three entries, which are joined into one string.
    return version("SDL_ttf", v->major, v->minor, v->patch) +
           version(" FreeType", ft[0], ft[1], ft[2]) + version(" HarfBuzz", hb[0], hb[1], hb[2]);
}

#if GLYPH_LINKED_SDL_LIBRARIES
// The browser build links them: a page has no libraries to load.
const ImageLibrary* imageLibrary(std::string&) {
    static const ImageLibrary table = [] {
        ImageLibrary t;
#define GLYPH_IMAGE_LINK(name) t.name = &::IMG_##name;
        GLYPH_IMAGE_FUNCTIONS(GLYPH_IMAGE_LINK)
#undef GLYPH_IMAGE_LINK
        return t;
    }();
    imageLoaded = true;
    return &table;
}

const FontLibrary* fontLibrary(std::string&) {
    static const FontLibrary table = [] {
        FontLibrary t;
#define GLYPH_FONT_LINK(name) t.name = &::TTF_##name;
        GLYPH_FONT_FUNCTIONS(GLYPH_FONT_LINK)
#undef GLYPH_FONT_LINK
        return t;
    }();
    return &table;
}
#else
const ImageLibrary* imageLibrary(std::string& missing) {
    const ImageLibrary* table = loadOnce<ImageLibrary>(
        kImageLibraryFile, missing, [](ImageLibrary& t, void* o, std::string& why) {
// The list expands to true && first && second and so on, so resolving stops at the first missing
// name and `why` tells of that one.
#define GLYPH_IMAGE_RESOLVE(name) &&resolveFunction(o, kImageLibraryFile, "IMG_" #name, t.name, why)
            return true GLYPH_IMAGE_FUNCTIONS(GLYPH_IMAGE_RESOLVE);
#undef GLYPH_IMAGE_RESOLVE
        });
    if (table) {
        imageLoaded = true;
    }
    return table;
}

const FontLibrary* fontLibrary(std::string& missing) {
    return loadOnce<FontLibrary>(kFontLibraryFile, missing,
                                 [](FontLibrary& t, void* o, std::string& why) {
#define GLYPH_FONT_RESOLVE(name) &&resolveFunction(o, kFontLibraryFile, "TTF_" #name, t.name, why)
                                     return true GLYPH_FONT_FUNCTIONS(GLYPH_FONT_RESOLVE);
#undef GLYPH_FONT_RESOLVE
                                 });
}
#endif

bool imageLibraryLoaded() {
    return imageLoaded;
}

} // namespace glyph

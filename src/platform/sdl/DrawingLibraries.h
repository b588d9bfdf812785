#pragma once

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

namespace glyph {

// SDL_image (SVG pictures, PNG files) and SDL_ttf (texts) are not linked but loaded the
// first time a picture or a text is drawn: a returning player's first frame is read from
// the data folder (RasterStore.h), and such a start then never loads them nor their trees
// (libpng, libtiff, libwebp, FreeType, HarfBuzz with glib, ...).
#define GLYPH_IMAGE_FUNCTIONS(X)                                                                   \
    X(LoadSVG_RW)                                                                                  \
    X(LoadSizedSVG_RW)                                                                             \
    X(SavePNG_RW)                                                                                  \
    X(Linked_Version)

#define GLYPH_FONT_FUNCTIONS(X)                                                                    \
    X(WasInit)                                                                                     \
    X(Init)                                                                                        \
    X(OpenFont)                                                                                    \
    X(CloseFont)                                                                                   \
    X(SetFontWrappedAlign)                                                                         \
    X(RenderUTF8_Blended_Wrapped)                                                                  \
    X(SizeUTF8)                                                                                    \
    X(FontLineSkip)                                                                                \
    X(Linked_Version)                                                                              \
    X(GetFreeTypeVersion)                                                                          \
    X(GetHarfBuzzVersion)

struct ImageLibrary {
#define GLYPH_IMAGE_POINTER(name) decltype(&::IMG_##name) name = nullptr;
    GLYPH_IMAGE_FUNCTIONS(GLYPH_IMAGE_POINTER)
#undef GLYPH_IMAGE_POINTER
    // What the linked versions are, for telling rasters of another library apart.
    std::string versions() const;
};

struct FontLibrary {
#define GLYPH_FONT_POINTER(name) decltype(&::TTF_##name) name = nullptr;
    GLYPH_FONT_FUNCTIONS(GLYPH_FONT_POINTER)
#undef GLYPH_FONT_POINTER
    std::string versions() const; // SDL_ttf's, FreeType's and HarfBuzz's
};

inline constexpr const char* kImageLibraryFile = "libSDL2_image-2.0.so.0";
inline constexpr const char* kFontLibraryFile = "libSDL2_ttf-2.0.so.0";

// Loaded the first time asked for, from any thread, and kept for the rest of the process.
// Null where the file or one of the functions is missing, with what in `missing`.
const ImageLibrary* imageLibrary(std::string& missing);
const FontLibrary* fontLibrary(std::string& missing);
// Whether it is loaded already (nothing is loaded to answer).
bool imageLibraryLoaded();

} // namespace glyph

#pragma once

#include "platform/sdl/SoftBlit.h"
#include "platform/sdl/TextureKey.h"
#include "platform/ui/TextLabel.h"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace glyph {

class Log;
class RasterStore;
struct FontLibrary;

// The fonts, in the assets: DejaVu Sans to read, Comfortaa Bold for the title, level names
// and banners. Both copied from Debian's font packages at build time.
inline constexpr const char* kBodyFont = "Fonts/DejaVuSans.ttf";
inline constexpr const char* kDisplayFont = "Fonts/Comfortaa-Bold.ttf";

// Label texts drawn in white with one font, kept by (text, pixel size,
// alignment) and tinted when drawn. A font file that cannot be opened gets one error line
// naming it; labels then draw as magenta boxes.
class TextCache {
public:
    TextCache(SDL_Renderer* renderer, std::string fontFile, Log& log);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Text {
        SDL_Texture* texture = nullptr;
        int width = 0; // texture pixels
        int height = 0;
        int pixelSize = 0;                 // the font size it was drawn at
        SDL_Surface* surface = nullptr;    // its ARGB pixels, with keepSoftCopies on
        std::unique_ptr<SoftPicture> soft; // the pixels at the size last drawn
        // Copies at other sizes made earlier this frame: still queued to be drawn, so kept
        // until the frame ends (one text on two labels may be drawn at two sizes).
        std::vector<std::unique_ptr<SoftPicture>> drawnThisFrame;
    };
    // Null when there is no font or nothing to draw.
    Text* get(std::string_view text, float pixelSize, HAlign align);
    // On for a software target: texts drawn from now on also keep their pixels, so that
    // softCopy() can give them at the size they are drawn.
    void setKeepSoftCopies(bool keep) { keepSoft_ = keep; }
    // `text` (from get(), this frame) stretched to `width` × `height` pixels for a straight
    // copy, made once for as long as it is drawn at that size; null without its pixels.
    static const SoftPicture* softCopy(Text& text, int width, int height);
    bool hasFont();
    // Texts are looked for in `store` before they are drawn (null: none) and, with `save`,
    // kept there once drawn. The store outlives its use here.
    void setStore(const RasterStore* store, bool save) {
        store_ = store;
        saveToStore_ = save;
    }
    // Texts read from the store so far.
    std::size_t readFromStore() const { return readFromStore_; }

    void clear();
    void endFrame();

private:
    struct Entry {
        Text text;
        std::uint64_t lastUsed = 0;
    };
    static void release(Text& t);
    TTF_Font* font(int pixelSize);
    // The key a text is kept under in the store: the font file (by its size and time), the
    // text, its size and alignment, and the libraries that draw it; empty when the font
    // file cannot be looked at.
    std::string storeKey(std::string_view text, int size, HAlign align);
    // The drawn text as a surface: from the store, or drawn with the font.
    SDL_Surface* surfaceOf(std::string_view text, int size, HAlign align);

    SDL_Renderer* renderer_;
    std::string file_;
    Log& log_;
    bool failed_ = false;
    const FontLibrary* ttf_ = nullptr; // loaded with the first font
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<TextureKey, Entry, TextureKeyHash, TextureKeyEqual> texts_;
    std::uint64_t frame_ = 0;
    const RasterStore* store_ = nullptr;
    bool saveToStore_ = false;
    std::size_t readFromStore_ = 0;
    bool keepSoft_ = false;
    std::string fontStamp_; // the font file's size and time, once looked at
};

} // namespace glyph

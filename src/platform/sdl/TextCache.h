#pragma once

#include "platform/sdl/TextureKey.h"
#include "platform/ui/TextLabel.h"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace glyph {

class Log;

// Label texts drawn in white with one font (DejaVu Sans), kept by (text, pixel size,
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
        int pixelSize = 0; // the font size it was drawn at
    };
    // Null when there is no font or nothing to draw.
    const Text* get(std::string_view text, float pixelSize, HAlign align);
    bool hasFont();

    void clear();
    void endFrame();

private:
    struct Entry {
        Text text;
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* font(int pixelSize);

    SDL_Renderer* renderer_;
    std::string file_;
    Log& log_;
    bool failed_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<TextureKey, Entry, TextureKeyHash, TextureKeyEqual> texts_;
    std::uint64_t frame_ = 0;
};

} // namespace glyph

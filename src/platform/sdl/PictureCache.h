#pragma once

#include "platform/core/Vec.h"
#include "platform/sdl/TextureKey.h"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace glyph {

class Log;

// Pictures are SVG files, <assets>/Pictures/<name>.svg, rasterised at the pixel size they
// are shown at (in size steps, see sizeBucket) and kept by (name, size). A missing or
// broken file gets one error line naming it and draws as a magenta square.
class PictureCache {
public:
    PictureCache(SDL_Renderer* renderer, std::string picturesDir, Log& log);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    struct Picture {
        SDL_Texture* texture = nullptr;
        bool placeholder = false;
    };
    // The picture for about w × h pixels.
    Picture get(std::string_view name, float w, float h);
    // The picture's own width and height (its aspect); zero when it cannot be read.
    Vec2 naturalSize(std::string_view name);

    // A white pixel (plain rectangles) and a soft white dot (particles).
    SDL_Texture* white() const { return white_; }
    SDL_Texture* dot() const { return dot_; }
    SDL_Texture* placeholder() const { return magenta_; }

    // Drops every rasterised picture: the screen changed size, draw them anew.
    void clear();
    // Forgets pictures not drawn for a while, once there are many.
    void endFrame();
    std::size_t size() const { return textures_.size(); }

private:
    struct Source {
        std::string svg; // the file's text
        Vec2 natural;
        bool broken = false;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    Source& source(std::string_view name);
    SDL_Texture* rasterise(std::string_view name, Source& src, int w, int h);
    void fail(std::string_view name, Source& src, const std::string& why);

    SDL_Renderer* renderer_;
    std::string dir_;
    Log& log_;
    std::map<std::string, Source, std::less<>> sources_;
    std::unordered_map<TextureKey, Entry, TextureKeyHash, TextureKeyEqual> textures_;
    SDL_Texture* white_ = nullptr;
    SDL_Texture* dot_ = nullptr;
    SDL_Texture* magenta_ = nullptr;
    std::uint64_t frame_ = 0;
};

} // namespace glyph

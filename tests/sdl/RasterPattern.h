#pragma once

// Rasters for the raster store's tests: a pattern no two neighbouring pixels share, and a
// comparison of two surfaces' pixels.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace glyph::test {

// An odd-sized raster whose every pixel differs from its neighbours.
inline SDL_Surface* pattern(int w, int h, Uint32 format = SDL_PIXELFORMAT_ABGR8888, int seed = 1) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            row[x] = static_cast<std::uint32_t>((x * 2654435761u) ^ (y * 40503u) ^ seed);
        }
    }
    return s;
}

inline bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) {
        return false;
    }
    for (int y = 0; y < a->h; ++y) {
        if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                        static_cast<const char*>(b->pixels) + y * b->pitch,
                        static_cast<std::size_t>(a->w) * 4) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace glyph::test

#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace glyph {

// A raster kept for copying straight into a software target: premultiplied ARGB pixels and,
// row by row, the runs that are not transparent, so a copy skips the empty parts and moves
// the opaque ones without blending.
struct SoftPicture {
    struct Run {
        std::uint16_t x = 0, n = 0;
        bool opaque = false;
    };
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels; // premultiplied ARGB, w × h
    std::vector<Run> runs;
    std::vector<std::uint32_t> rowStart; // runs of row y: [rowStart[y], rowStart[y + 1])

    // From a surface of any 32-bit format with alpha; false when it cannot be converted.
    bool fill(SDL_Surface* s);
    std::size_t bytes() const {
        return pixels.size() * sizeof(std::uint32_t) + runs.size() * sizeof(Run) +
               rowStart.size() * sizeof(std::uint32_t);
    }
};

// Blends `p` with its top-left corner at (x, y) onto an ARGB8888 (or XRGB8888) surface,
// within `clip`, as SDL's blend mode does, tinted by `tint` (colour and alpha, 255 = as is).
void softBlend(SDL_Surface* target, const SDL_Rect& clip, int x, int y, const SoftPicture& p,
               SDL_Color tint);

// The same stretched onto `dst` with the nearest pixel: for stand-ins while a size changes.
void softBlendScaled(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& dst,
                     const SoftPicture& p, SDL_Color tint);

// `p` drawn into the rectangle `dst` (its size, not the picture's), mirrored (`flipX`,
// `flipY`) and then turned `degrees` clockwise about the rectangle's centre, as SDL's
// RenderCopyEx places it; sampled between the four nearest pixels, so edges stay smooth.
void softBlendTurned(SDL_Surface* target, const SDL_Rect& clip, const SDL_FRect& dst, float degrees,
                     bool flipX, bool flipY, const SoftPicture& p, SDL_Color tint);

// Fills `rect` with `colour`: blended over the target, or replacing it (a clear).
void softFill(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& rect, SDL_Color colour,
              bool blend);

} // namespace glyph

/*
 * Carries out draw commands through SDL's renderer in the order given, so later ones land over
 * earlier ones and under the clip last set. Clears, clips and fills are finished at once, while
 * the three picture kinds share one tinting step and then part by how the picture is placed. SDL
 * may hold the work back until the flush that ends the frame.
 */
#include "platform/sdl/SdlBackend.h"

#include <cmath>

namespace glyph {

void SdlBackend::draw(std::span<const DrawCommand> commands) {
    for (const DrawCommand& c : commands) {
        run(c);
    }
}

void SdlBackend::end() {
    SDL_RenderFlush(renderer_);
}

void SdlBackend::run(const DrawCommand& c) {
    switch (c.kind) {
    case DrawCommand::Clear:
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        SDL_RenderClear(renderer_);
        return;
    case DrawCommand::Clip:
        SDL_RenderSetClipRect(renderer_, c.clipped ? &c.rect : nullptr);
        return;
    case DrawCommand::Fill:
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        SDL_RenderFillRectF(renderer_, &c.box);
        return;
    case DrawCommand::Text:
        return;
    case DrawCommand::Copy:
    case DrawCommand::Stretch:
    case DrawCommand::Turn:
        break;
    }
    // The tint belongs to the texture and not to the copy, so it is set before each one; otherwise
    // a picture drawn twice would keep the colour of its last use.
    SDL_SetTextureColorMod(c.texture, c.colour.r, c.colour.g, c.colour.b);
    SDL_SetTextureAlphaMod(c.texture, c.colour.a);
    if (c.kind == DrawCommand::Copy) {
        SDL_RenderCopy(renderer_, c.texture, nullptr, &c.rect);
    } else if (c.kind == DrawCommand::Stretch) {
        SDL_RenderCopyF(renderer_, c.texture, nullptr, &c.box);
    } else if (std::abs(c.degrees) < 1e-3 && c.flip == SDL_FLIP_NONE) {
        // A 64x32 texture with a 64.4x31.8 box centred on (100.5, 50) is copied unscaled at (69,
        // 34).
        int tw = 0, th = 0;
        SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
        const float w = c.box.w, h = c.box.h;
        if (std::abs(w - static_cast<float>(tw)) < 1 && std::abs(h - static_cast<float>(th)) < 1) {
            // Within a pixel of its own size: copied 1:1, unscaled.
            const SDL_Rect whole{static_cast<int>(std::lround(c.centre.x - tw * 0.5f)),
                                 static_cast<int>(std::lround(c.centre.y - th * 0.5f)), tw, th};
            SDL_RenderCopy(renderer_, c.texture, nullptr, &whole);
        } else {
            SDL_RenderCopyF(renderer_, c.texture, nullptr, &c.box);
        }
    } else {
        // The null centre makes SDL turn the picture about the middle of its box.
        SDL_RenderCopyExF(renderer_, c.texture, nullptr, &c.box, c.degrees, nullptr, c.flip);
    }
}

} // namespace glyph

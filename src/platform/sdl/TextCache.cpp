#include "platform/sdl/TextCache.h"

#include "platform/core/Log.h"

#include <SDL_ttf.h>

namespace glyph {

namespace {

constexpr std::size_t kManyTexts = 512;
constexpr std::uint64_t kIdleFrames = 600;
constexpr int kMaxPixelSize = 1024;

int ttfAlign(HAlign a) {
    switch (a) {
    case HAlign::Left:
        return TTF_WRAPPED_ALIGN_LEFT;
    case HAlign::Center:
        return TTF_WRAPPED_ALIGN_CENTER;
    case HAlign::Right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

} // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string fontFile, Log& log)
    : renderer_(renderer), file_(std::move(fontFile)), log_(log) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        failed_ = true;
        log_.error(std::string("text cannot be drawn: ") + TTF_GetError());
    }
}

TextCache::~TextCache() {
    clear();
    for (auto& [size, f] : fonts_) {
        TTF_CloseFont(f);
    }
}

TTF_Font* TextCache::font(int pixelSize) {
    if (failed_) {
        return nullptr;
    }
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) {
        return it->second;
    }
    TTF_Font* f = TTF_OpenFont(file_.c_str(), pixelSize);
    if (!f) {
        failed_ = true;
        log_.error("font " + file_ + " cannot be opened (" + TTF_GetError() +
                   "); labels show as magenta boxes");
        return nullptr;
    }
    fonts_.emplace(pixelSize, f);
    return f;
}

bool TextCache::hasFont() {
    return font(16) != nullptr;
}

const TextCache::Text* TextCache::get(std::string_view text, float pixelSize, HAlign align) {
    if (text.empty() || !(pixelSize >= 1)) {
        return nullptr;
    }
    const int size = std::min(sizeBucket(pixelSize), kMaxPixelSize);
    const int alignKey = static_cast<int>(align);
    if (auto it = texts_.find(TextureKeyView{text, size, alignKey}); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.text;
    }
    TTF_Font* f = font(size);
    if (!f) {
        return nullptr;
    }
    TTF_SetFontWrappedAlign(f, ttfAlign(align));
    const std::string owned(text);
    // Wrap length 0: lines break only at '\n'.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, owned.c_str(), {255, 255, 255, 255}, 0);
    if (!s) {
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    Text entry{t, s->w, s->h, size};
    SDL_FreeSurface(s);
    if (!t) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    auto [it, inserted] = texts_.emplace(TextureKey{owned, size, alignKey}, Entry{entry, frame_});
    return &it->second.text;
}

void TextCache::clear() {
    for (auto& [key, e] : texts_) {
        SDL_DestroyTexture(e.text.texture);
    }
    texts_.clear();
}

void TextCache::endFrame() {
    ++frame_;
    if (texts_.size() < kManyTexts) {
        return;
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            SDL_DestroyTexture(it->second.text.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace glyph

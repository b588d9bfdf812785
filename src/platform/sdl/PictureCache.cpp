#include "platform/sdl/PictureCache.h"

#include "platform/core/Log.h"
#include "platform/services/TextResources.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace glyph {

namespace {

constexpr std::size_t kManyTextures = 512;
constexpr std::uint64_t kIdleFrames = 600;

SDL_Texture* solid(SDL_Renderer* r, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        return nullptr;
    }
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, red, green, blue, 255));
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    return t;
}

SDL_Texture* softDot(SDL_Renderer* r) {
    constexpr int n = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        return nullptr;
    }
    auto* px = static_cast<std::uint32_t*>(s->pixels);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f);
            px[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, 255, 255, 255, static_cast<std::uint8_t>(a * 255));
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    return t;
}

// SDL_image leaks what it parsed of an SVG without a size, so such text is refused here:
// it needs an <svg> element with width and height or a viewBox.
bool looksLikeSizedSvg(const std::string& text) {
    const auto open = text.find("<svg");
    if (open == std::string::npos) {
        return false;
    }
    const auto close = text.find('>', open);
    if (close == std::string::npos) {
        return false;
    }
    const std::string tag = text.substr(open, close - open);
    const auto has = [&](const char* attr) {
        for (auto at = tag.find(attr); at != std::string::npos; at = tag.find(attr, at + 1)) {
            const char before = tag[at - 1];
            if (before == ' ' || before == '\t' || before == '\n' || before == '\r') {
                return true;
            }
        }
        return false;
    };
    return has("viewBox=") || (has("width=") && has("height="));
}

} // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, std::string picturesDir, Log& log)
    : renderer_(renderer), dir_(std::move(picturesDir)), log_(log) {
    white_ = solid(renderer_, 255, 255, 255);
    magenta_ = solid(renderer_, 255, 0, 255);
    dot_ = softDot(renderer_);
}

PictureCache::~PictureCache() {
    clear();
    for (SDL_Texture* t : {white_, magenta_, dot_}) {
        if (t) {
            SDL_DestroyTexture(t);
        }
    }
}

void PictureCache::fail(std::string_view name, Source& src, const std::string& why) {
    src.broken = true;
    log_.error("picture \"" + std::string(name) + "\" (" + dir_ + "/" + std::string(name) +
               ".svg): " + why + "; shown as a magenta square");
}

PictureCache::Source& PictureCache::source(std::string_view name) {
    auto it = sources_.find(name);
    if (it != sources_.end()) {
        return it->second;
    }
    Source& src = sources_.emplace(std::string(name), Source{}).first->second;
    if (!TextResources::isSafePath(name)) {
        fail(name, src, "not a picture name");
        return src;
    }
    std::ifstream in(dir_ + "/" + std::string(name) + ".svg", std::ios::binary);
    if (!in) {
        fail(name, src, "no such file");
        return src;
    }
    std::ostringstream text;
    text << in.rdbuf();
    src.svg = text.str();
    if (!looksLikeSizedSvg(src.svg)) {
        fail(name, src, "not a readable SVG picture");
        return src;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(src.svg.data(), static_cast<int>(src.svg.size()));
    SDL_Surface* natural = rw ? IMG_LoadSVG_RW(rw) : nullptr;
    if (rw) {
        SDL_RWclose(rw);
    }
    if (!natural || natural->w <= 0 || natural->h <= 0) {
        if (natural) {
            SDL_FreeSurface(natural);
        }
        fail(name, src, "not a readable SVG picture");
        return src;
    }
    src.natural = {static_cast<float>(natural->w), static_cast<float>(natural->h)};
    SDL_FreeSurface(natural);
    return src;
}

Vec2 PictureCache::naturalSize(std::string_view name) {
    const Source& src = source(name);
    return src.broken ? Vec2{} : src.natural;
}

SDL_Texture* PictureCache::rasterise(std::string_view name, Source& src, int w, int h) {
    // SDL_image keeps the picture's proportions: rasterise big enough to cover w × h and let
    // the renderer stretch it into the rectangle.
    const float scale = std::max(w / src.natural.x, h / src.natural.y);
    const int rw = std::max(1, static_cast<int>(std::ceil(src.natural.x * scale)));
    const int rh = std::max(1, static_cast<int>(std::ceil(src.natural.y * scale)));
    SDL_RWops* rwops = SDL_RWFromConstMem(src.svg.data(), static_cast<int>(src.svg.size()));
    SDL_Surface* s = rwops ? IMG_LoadSizedSVG_RW(rwops, rw, rh) : nullptr;
    if (rwops) {
        SDL_RWclose(rwops);
    }
    if (!s) {
        fail(name, src, std::string("cannot be drawn (") + IMG_GetError() + ")");
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

PictureCache::Picture PictureCache::get(std::string_view name, float w, float h) {
    const int bw = sizeBucket(w), bh = sizeBucket(h);
    const TextureKeyView key{name, bw, bh};
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return {it->second.texture, false};
    }
    Source& src = source(name);
    if (src.broken) {
        return {magenta_, true};
    }
    SDL_Texture* t = rasterise(name, src, bw, bh);
    if (!t) {
        return {magenta_, true};
    }
    textures_.emplace(TextureKey{std::string(name), bw, bh}, Entry{t, frame_});
    return {t, false};
}

void PictureCache::clear() {
    for (auto& [key, e] : textures_) {
        SDL_DestroyTexture(e.texture);
    }
    textures_.clear();
}

void PictureCache::endFrame() {
    ++frame_;
    if (textures_.size() < kManyTextures) {
        return;
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace glyph

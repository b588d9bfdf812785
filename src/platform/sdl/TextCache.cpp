/*
 * Turns label texts into SDL textures and keeps them between frames. A request goes through get():
 * a cached text is handed back at once, otherwise surfaceOf() reads its pixels from the raster
 * store or, failing that, renders them with a font that font() opens on demand. SDL_ttf is
 * therefore not loaded while the store has the texts asked for. With soft copies on, an entry also
 * keeps its pixels, which softCopy() stretches for the software path. endFrame() has to run once a
 * frame, after drawing: it advances the clock that ages entries and frees replaced copies.
 */
#include "platform/sdl/TextCache.h"

#include "platform/core/Log.h"
#include "platform/sdl/DrawingLibraries.h"
#include "platform/sdl/RasterStore.h"

#include <sys/stat.h>

#include <cstdio>

namespace glyph {

namespace {

// Not a hard limit: from this many entries on, endFrame() starts dropping idle ones, and texts
// still in use may exceed it.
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
    : renderer_(renderer), file_(std::move(fontFile)), log_(log) {}

TextCache::~TextCache() {
    // Textures and surfaces go first, then the fonts. fonts_ gets entries only after ttf_ is set,
    // so the loop never uses a null ttf_.
    clear();
    for (auto& [size, f] : fonts_) {
        ttf_->CloseFont(f);
    }
}

// Fonts are opened once per pixel size and stay open until the destructor. Any failure sets
// failed_ for good and for all sizes, so the error is logged once and not for each label.
TTF_Font* TextCache::font(int pixelSize) {
    if (failed_) {
        return nullptr;
    }
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) {
        return it->second;
    }
    if (!ttf_) {
        // SDL_ttf is loaded with the first text the store does not have.
        std::string missing;
        const FontLibrary* ttf = fontLibrary(missing);
        if (!ttf) {
            failed_ = true;
            log_.error("text cannot be drawn: SDL_ttf cannot be loaded (" + missing +
                       "); labels show as magenta boxes");
            return nullptr;
        }
        if (!ttf->WasInit() && ttf->Init() != 0) {
            failed_ = true;
            log_.error(std::string("text cannot be drawn: ") + SDL_GetError());
            return nullptr;
        }
        ttf_ = ttf;
        if (store_) {
            store_->keepOnlyDrawnBy("texts", ttf_->versions());
        }
    }
    TTF_Font* f = ttf_->OpenFont(file_.c_str(), pixelSize);
    if (!f) {
        failed_ = true;
        log_.error("font " + file_ + " cannot be opened (" + SDL_GetError() +
                   "); labels show as magenta boxes");
        return nullptr;
    }
    fonts_.emplace(pixelSize, f);
    return f;
}

bool TextCache::hasFont() {
    return font(16) != nullptr;
}

TextCache::Text* TextCache::get(std::string_view text, float pixelSize, HAlign align) {
    // Written as a negated comparison so that NaN is turned away too.
    if (text.empty() || !(pixelSize >= 1)) {
        return nullptr;
    }
    // Nearby sizes share one entry: 33.2 becomes 34 and then, in steps of 4, 36. Text.pixelSize
    // reports this rounded size, not the one asked for.
    const int size = std::min(sizeBucket(pixelSize), kMaxPixelSize);
    const int alignKey = static_cast<int>(align);
    if (auto it = texts_.find(TextureKeyView{text, size, alignKey}); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.text;
    }
    SDL_Surface* s = surfaceOf(text, size, align);
    if (!s) {
        return nullptr;
    }
    const std::string owned(text);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    Entry entry;
    entry.text.texture = t;
    entry.text.width = s->w;
    entry.text.height = s->h;
    entry.text.pixelSize = size;
    entry.lastUsed = frame_;
    // The entry takes over the surface itself when it is already ARGB, otherwise a converted copy.
    // If converting fails the text still has its texture, and softCopy() returns null for it.
    if (t && keepSoft_) {
        entry.text.surface = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                 ? s
                                 : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    }
    // Frees the surface unless the entry now owns it; without a texture the entry never does, so
    // the early return below leaks nothing.
    if (entry.text.surface != s) {
        SDL_FreeSurface(s);
    }
    if (!t) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    auto [it, inserted] = texts_.emplace(TextureKey{owned, size, alignKey}, std::move(entry));
    // Map nodes do not move on a rehash, so the pointer holds until clear() or endFrame() drops
    // the entry.
    return &it->second.text;
}

const SoftPicture* TextCache::softCopy(Text& e, int width, int height) {
    if (!e.surface || width <= 0 || height <= 0) {
        return nullptr;
    }
    if (e.soft && e.soft->w == width && e.soft->h == height) {
        return e.soft.get();
    }
    // Stretched as SDL's software renderer stretches a text on every draw, but once.
    SDL_Surface* sized = e.surface;
    if (width != e.surface->w || height != e.surface->h) {
        sized = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!sized || SDL_SoftStretchLinear(e.surface, nullptr, sized, nullptr) != 0) {
            // Also reached when no surface could be created; SDL_FreeSurface ignores null.
            SDL_FreeSurface(sized);
            return nullptr;
        }
    }
    auto soft = std::make_unique<SoftPicture>();
    const bool filled = soft->fill(sized);
    if (sized != e.surface) {
        SDL_FreeSurface(sized);
    }
    if (!filled) {
        return nullptr;
    }
    // The old copy may still be queued for drawing, so it is parked rather than freed.
    if (e.soft) {
        e.drawnThisFrame.push_back(std::move(e.soft));
    }
    e.soft = std::move(soft);
    return e.soft.get();
}

// Text holds raw SDL pointers that its destructor does not free, so this must run before an entry
// is erased.
void TextCache::release(Text& t) {
    SDL_DestroyTexture(t.texture);
    SDL_FreeSurface(t.surface);
    t.texture = nullptr;
    t.surface = nullptr;
    t.soft.reset();
    t.drawnThisFrame.clear();
}

std::string TextCache::storeKey(std::string_view text, int size, HAlign align) {
    // Looked up once and then reused: a font file replaced while the cache lives keeps its old
    // stamp.
    if (fontStamp_.empty()) {
        struct stat st {};
        if (::stat(file_.c_str(), &st) != 0) {
            return {};
        }
        fontStamp_ = std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                     std::to_string(st.st_mtim.tv_nsec);
    }
    // SDL_ttf's version as built against: asking the library would load it. One that changes
    // under the game, or a FreeType or HarfBuzz that does, drops the texts where SDL_ttf is
    // next loaded (font()).
    char libs[96];
    std::snprintf(libs, sizeof libs, " %d align %d ttf %d.%d.%d\n", size, static_cast<int>(align),
                  SDL_TTF_MAJOR_VERSION, SDL_TTF_MINOR_VERSION, SDL_TTF_PATCHLEVEL);
    std::string key = "text " + file_ + " " + fontStamp_ + libs;
    key.append(text);
    return key;
}

SDL_Surface* TextCache::surfaceOf(std::string_view text, int size, HAlign align) {
    std::string key;
    if (store_ && !failed_) {
        key = storeKey(text, size, align);
        if (SDL_Surface* s = key.empty() ? nullptr : store_->load(key)) {
            ++readFromStore_;
            return s;
        }
    }
    TTF_Font* f = font(size);
    if (!f) {
        return nullptr;
    }
    // Fonts are shared by all alignments of a size, so the alignment is set before every
    // rendering.
    ttf_->SetFontWrappedAlign(f, ttfAlign(align));
    const std::string owned(text);
    // Wrap length 0: lines break only at '\n'.
    SDL_Surface* s = ttf_->RenderUTF8_Blended_Wrapped(f, owned.c_str(), {255, 255, 255, 255}, 0);
    // A non-empty key also means store_ is set, as it is only filled in above when there is a
    // store.
    if (s && saveToStore_ && !key.empty()) {
        store_->save(key, *s);
    }
    return s;
}

void TextCache::clear() {
    for (auto& [key, e] : texts_) {
        release(e.text);
    }
    texts_.clear();
}

void TextCache::endFrame() {
    ++frame_;
    // The frame is drawn: the copies it replaced are no longer read.
    for (auto& [key, e] : texts_) {
        e.text.drawnThisFrame.clear();
    }
    if (texts_.size() < kManyTexts) {
        return;
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        // A text last used at frame 100 is kept while frame_ is 700 and released at 701.
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            release(it->second.text);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace glyph

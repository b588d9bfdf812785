#pragma once

#include "platform/core/Vec.h"
#include "platform/sdl/SoftBlit.h"
#include "platform/sdl/TextureKey.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyph {

class Log;
class RasterStore;

// Pictures are SVG files, <assets>/Pictures/<name>.svg, rasterised at the pixel size they
// are shown at and kept by (name, size, pose). A missing or broken file gets one error line
// naming it and draws as a magenta square.
//
// The software renderer pays for every scaled or rotated copy on every draw, so a picture
// is kept already turned into each of the eight poses that quarter turns and mirrors give
// (segments, ports and buildings never turn otherwise), at exactly its drawn size, and is
// then drawn 1:1. Rasters past a memory budget are dropped, least recently drawn first.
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
    // The picture for about w × h pixels, upright, at the size step (sizeBucket) above.
    Picture get(std::string_view name, float w, float h);
    // The picture's own width and height (its aspect); zero when it cannot be read.
    Vec2 naturalSize(std::string_view name);

    // Rasters are kept by pose (see platform/sdl/Pose.h): quarter turns and mirrors.
    struct Raster {
        SDL_Texture* texture = nullptr;
        const SoftPicture* soft = nullptr; // with keepSoftCopies on
        int w = 0, h = 0;                  // the texture's size, after the turn
        bool exact = false;
        bool placeholder = false;
    };
    // The picture rasterised at w × h pixels (along its own axes) and turned into `pose`:
    // `exact`, it is drawn 1:1. A size not drawn the frame before is still changing (a
    // pinch): the raster at its size step stands in, to be stretched, and the exact one is
    // made once the size is drawn two frames in a row, so a zoom does not rasterise every
    // picture every frame. A picture's first drawing in a pose is exact at once, and every
    // one is while exactAtOnce is on.
    // `texture` false: a raster with a software copy may come without its texture (drawn
    // straight into a software target, it needs none).
    Raster turned(std::string_view name, int w, int h, int pose, bool texture = true);
    // Before a frame: asks for the raster turned(name, w, h, pose) would make, when it is
    // not made yet. prefetch() then makes every one asked for on up to `threads` threads
    // (SDL_image's SVG reading and drawing run on any thread; textures are made here), so
    // the frame's turned() finds them all: the same rasters, made at once.
    void want(std::string_view name, int w, int h, int pose);
    void prefetch(int threads);
    // Rasters made since the last endFrame().
    std::size_t made() const { return made_; }

    // Rasters prefetch() makes are looked for in `store` first (null: none) and, with
    // `save`, kept there once drawn. The store outlives its use here.
    void setStore(const RasterStore* store, bool save) {
        store_ = store;
        saveToStore_ = save;
    }
    // Rasters read from the store so far.
    std::size_t readFromStore() const { return readFromStore_; }

    // On for one-off drawings (screenshots): every size is exact at once.
    void setExactAtOnce(bool on) { exactAtOnce_ = on; }
    // On for a software target: rasters made from now on also keep a SoftPicture.
    void setKeepSoftCopies(bool on) { keepSoft_ = on; }

    // Rasters are dropped, least recently drawn first, when they take more than this.
    static constexpr std::size_t kDefaultBudget = 64u << 20;
    void setMemoryBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t bytes() const { return bytes_; }

    // A white pixel (plain rectangles) and a soft white dot (particles).
    SDL_Texture* white() const { return white_; }
    SDL_Texture* dot() const { return dot_; }
    // The dot's pixels, for drawing it straight into a software target.
    const SoftPicture& dotCopy() const { return dotCopy_; }
    SDL_Texture* placeholder() const { return magenta_; }

    // Drops every rasterised picture: the screen changed size, draw them anew.
    void clear();
    // Ends a frame: forgets the least recently drawn rasters beyond the budget.
    void endFrame();
    std::size_t size() const { return textures_.size(); }

private:
    struct Source {
        std::string svg; // the file's text
        // The text around the root's size attributes, to rasterise at any width and height;
        // empty when the picture has no viewBox to stretch.
        std::string head, tail;
        Vec2 natural;
        bool broken = false;
        std::uint64_t svgHash = 0;    // of `svg`, once a raster is looked for in the store
        std::uint8_t posesDrawn = 0;  // bit p: drawn in pose p once
        std::uint8_t posesWanted = 0; // the same for rasters asked for by want()
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
        std::size_t bytes = 0;
        int w = 0, h = 0;
        std::unique_ptr<SoftPicture> soft;
        // With a software copy the texture is only made once something asks for it (a free
        // turn, no software target): until then the surface it is made of.
        SDL_Surface* straight = nullptr;
    };
    using Textures = std::unordered_map<TextureKey, Entry, TextureKeyHash, TextureKeyEqual>;

    // A raster being made by prefetch().
    struct Job {
        std::string_view name; // a key of sources_
        Source* src = nullptr;
        int w = 0, h = 0, pose = 0;
        SDL_Surface* surface = nullptr; // turned; null when it could not be drawn
        std::unique_ptr<SoftPicture> soft;
        std::string why;
        std::string storeKey; // empty without a store
        bool stored = false;  // read from the store
    };
    // What a prefetch() job's make() may use besides the job.
    struct Making {
        bool keepSoft = false;
        const RasterStore* store = nullptr;
        bool save = false;
    };

    Source& source(std::string_view name);
    // Exactly w × h pixels, upright; null with the reason when it cannot be drawn. Touches
    // nothing of the cache: runs on any thread.
    static SDL_Surface* draw(const Source& src, int w, int h, std::string& scratch,
                             std::string& why);
    // The raster's surface turned into `pose`, and its software copy when kept.
    // Read from the store when it has it; drawn (and saved there, when asked) otherwise.
    static void make(Job& job, const Making& how, std::string& scratch);
    // The key a raster is kept under in the store: the picture's name and text, the
    // raster's size and pose, and the libraries that draw it.
    static std::string storeKey(std::string_view name, Source& src, int w, int h, int pose);
    // Exactly w × h pixels, upright; null with an error line when it cannot be drawn.
    SDL_Surface* rasterise(std::string_view name, Source& src, int w, int h);
    // The raster size turned() uses for w × h pixels in `pose`: `exact` or a stand-in (see
    // turned); the ask is remembered for the next frame when `record`. `first`: taken as the
    // picture's first drawing in the pose.
    struct Size {
        int w = 0, h = 0;
    };
    Size rasterSize(const TextureKeyView& key, const Source& src, bool record, bool first);
    // The cached raster for the key, made when missing; null when it cannot be.
    Entry* raster(std::string_view name, Source& src, int w, int h, int pose);
    // Keeps turned surface `s` (freed here, or kept until a texture is asked for when there
    // is a software copy) as the raster for the key; null when no texture can be made of it.
    Entry* add(std::string_view name, Source& src, int w, int h, int pose, SDL_Surface* s,
               std::unique_ptr<SoftPicture> soft);
    void fail(std::string_view name, Source& src, const std::string& why);
    // Once SDL_image is loaded: the store drops rasters another version of it drew.
    void checkDrawer();
    // The entry's texture, made now when it was put off; null when it cannot be made.
    SDL_Texture* textureOf(Entry& e);
    static void release(Entry& e);
    void evict();

    SDL_Renderer* renderer_;
    std::string dir_;
    Log& log_;
    std::map<std::string, Source, std::less<>> sources_;
    Textures textures_;
    std::size_t bytes_ = 0;
    std::size_t budget_ = kDefaultBudget;
    bool exactAtOnce_ = false;
    bool keepSoft_ = false;
    // Keys (by hash) of exact sizes asked for but not yet made, this frame and the last.
    std::vector<std::size_t> askedNow_, askedLast_;
    std::vector<Textures::iterator> victims_; // kept for its capacity
    std::string scratch_;                     // a resized SVG text, kept for its capacity
    std::vector<Job> jobs_;                   // asked for by want(), kept for its capacity
    std::vector<std::size_t> order_;          // jobs_ in the order they are made
    // Sizes asked for as a picture's first drawing in a pose but made smaller (too big), this
    // frame: drawn, they are exact still.
    struct Asked {
        const Source* src = nullptr;
        int w = 0, h = 0, pose = 0;
    };
    std::vector<Asked> clampedFirsts_;
    std::size_t made_ = 0;
    const RasterStore* store_ = nullptr;
    bool saveToStore_ = false;
    bool drawerChecked_ = false;
    bool noLibrarySaid_ = false; // SDL_image cannot be loaded: said once for every picture
    std::size_t readFromStore_ = 0;
    SDL_Texture* white_ = nullptr;
    SDL_Texture* dot_ = nullptr;
    SoftPicture dotCopy_;
    SDL_Texture* magenta_ = nullptr;
    std::uint64_t frame_ = 0;
};

} // namespace glyph

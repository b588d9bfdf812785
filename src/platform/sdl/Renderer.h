#pragma once

#include "platform/core/Vec.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/SoftQueue.h"
#include "platform/sdl/TextCache.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace glyph {

class Log;
class Node;
class World;

// Draws a world's node tree on an SDL renderer, in tree order (a node, then its children;
// later siblings on top): Images with their node's full transform (negative scale
// mirrors), colour and alpha times every enclosing fade group; TextLabels; particles;
// RectClip nodes clip their subtree. World space is screen pixels with y up.
class Renderer {
public:
    // Pictures come from <assets>/Pictures, the font from <assets>/Fonts/DejaVuSans.ttf.
    // `target`: the surface a software renderer draws into, where pictures are then copied
    // straight; a software renderer of a window finds its window's surface itself.
    Renderer(SDL_Renderer* renderer, const std::string& assetsDir, Log& log,
             SDL_Surface* target = nullptr);

    // Clears to `background` and draws the tree; does not present.
    void draw(const World& world);
    // The screen changed size: pictures and texts are drawn anew at their new sizes.
    void invalidate();
    // Threads that copy pictures into a software target while the tree is walked (each
    // owns a band of rows; the pixels do not depend on how many): by default a quarter of
    // the machine's, at most 3; 0 copies on the drawing thread.
    void setSoftWorkers(int workers);

    // Threads that rasterise a frame's new pictures before it is drawn (the first frame, a
    // new screen coming in): by default the machine's, at most 4; 0 rasterises each one
    // where the drawing first meets it. The rasters are the same.
    void setPrefetchThreads(int threads) { prefetchThreads_ = threads; }

    // Pictures made ahead of a frame and texts are looked for in `store` (null: none) and,
    // with `save`, kept there once drawn.
    void setStore(const RasterStore* store, bool save) {
        pictures_.setStore(store, save);
        texts_.setStore(store, save);
    }

    Color background{0.09f, 0.1f, 0.13f, 1};
    SDL_Renderer* sdl() const { return renderer_; }
    PictureCache& pictures() { return pictures_; }
    TextCache& texts() { return texts_; }

private:
    struct Frame {
        Affine matrix;
        float alpha = 1;
        bool clipped = false;
        SDL_Rect clip{};
    };
    // Whether `node` is drawn, and in which frame (`ownClip`: it clips its subtree).
    bool enter(const Node& node, const Frame& parent, Frame& f, bool& ownClip);
    void drawNode(const Node& node, const Frame& parent);
    // Asks the picture cache for every raster the subtree's drawing will make.
    void wantNode(const Node& node, const Frame& parent);
    enum Kind : std::uint8_t { kFade = 1, kClip = 2, kImage = 4, kLabel = 8, kParticles = 16 };
    std::uint8_t kindOf(const class Component& c);
    void setClip(const SDL_Rect* clip);
    // The surface this frame's pictures are copied into straight, or null.
    SDL_Surface* softTarget() const;
    // SDL's queued drawing lands before a picture is copied straight over it.
    void flushSdl();
    // Before SDL draws: the straight copies so far land first.
    void sdlDraws();
    // A straight copy, after SDL's queued drawing.
    void soft(const SoftQueue::Op& op);
    // A rectangle filled with `c` (blended).
    void fill(const SDL_FRect& rect, SDL_Color c);
    // Draws `texture` over the local rectangle [lo, lo + size] under `m`; on a software
    // target `copy`, when given, instead, turned and stretched by hand.
    void blit(SDL_Texture* texture, const Affine& m, Vec2 lo, Vec2 size, Color color,
              const SoftPicture* copy = nullptr);
    // Where an image lands: its local rectangle, colour, pixel size along its own axes and
    // pose (0 and `free` for a free turn), screen centre and drawn extent.
    struct Placed {
        Vec2 lo, size;
        Color c;
        bool white = false; // no picture: a plain rectangle
        bool free = false;
        int pose = 0, pw = 0, ph = 0;
        Vec2 centre, drawn;
    };
    // False when nothing of the image is drawn.
    bool place(const class Image& image, const Frame& f, Placed& p);
    void drawImage(const class Image& image, const Frame& f);
    // Whether a box around `centre` (screen pixels, y down) misses the screen.
    bool offScreen(Vec2 centre, Vec2 halfExtent) const;
    void drawLabel(const class TextLabel& label, const Frame& f);
    void drawParticles(const class ParticleEffect& effect, const Frame& f);

    SDL_Renderer* renderer_;
    PictureCache pictures_;
    TextCache texts_;
    std::vector<std::pair<const std::type_info*, std::uint8_t>> kinds_;
    SDL_Surface* ownTarget_ = nullptr;
    bool software_ = false;
    SDL_Surface* target_ = nullptr; // this frame's
    SDL_Rect clip_{};               // this frame's clip, the whole screen when none
    bool sdlPending_ = false;       // SDL drawing queued since the last flush
    int softWorkers_ = -1;
    std::unique_ptr<SoftQueue> queue_;  // made with the first software target
    int sdlDrawn_ = 0, softCopies_ = 0; // this frame's, so far
    bool prefetch_ = true;              // look for the frame's new pictures before drawing it
    int prefetchThreads_ = -1;
    float screenWidth_ = 0;
    float screenHeight_ = 0;
};

} // namespace glyph

#pragma once

#include "platform/core/Vec.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SoftBackend.h"
#include "platform/sdl/TextCache.h"

#include <SDL.h>

#include <span>
#include <string>
#include <vector>

namespace glyph {

class Log;
class Node;
class World;

// Draws a world's node tree on an SDL renderer, in tree order (a node, then its children;
// later siblings on top): Images with their node's full transform (negative scale
// mirrors), colour and alpha times every enclosing fade group; TextLabels; particles;
// RectClip nodes clip their subtree. World space is screen pixels with y up.
//
// A frame is collected once into a flat DrawList, its new pictures are rasterised ahead
// from that list, the list is turned into drawing commands, and one backend draws those as
// they are made: SoftBackend into a software renderer's own surface, SdlBackend on any
// other.
class Renderer {
public:
    // Pictures come from <assets>/Pictures, the fonts from <assets>/Fonts (kBodyFont,
    // kDisplayFont).
    // `target`: the surface a software renderer draws into, where pictures are then copied
    // straight; a software renderer of a window finds its window's surface itself.
    Renderer(SDL_Renderer* renderer, const std::string& assetsDir, Log& log,
             SDL_Surface* target = nullptr);

    // Clears to `background` and draws the tree; does not present.
    void draw(const World& world);
    // The same for a picture of some parts of the tree only, each placed by its layer.
    void drawLayers(std::span<const PictureLayer> layers);
    // The screen changed size: pictures and texts are drawn anew at their new sizes.
    void invalidate();
    // Threads that copy pictures into a software target while it is drawn (each
    // owns a band of rows; the pixels do not depend on how many): by default a quarter of
    // the machine's, at most 3; 0 copies on the drawing thread.
    void setSoftWorkers(int workers) { softBackend_.setWorkers(workers); }

    // Threads that rasterise a frame's new pictures before it is drawn (the first frame, a
    // new screen coming in): by default the machine's, at most 4; 0 rasterises each one
    // where the drawing first meets it. The rasters are the same.
    void setPrefetchThreads(int threads) { prefetchThreads_ = threads; }

    // Pictures made ahead of a frame and texts are looked for in `store` (null: none) and,
    // with `save`, kept there once drawn.
    void setStore(const RasterStore* store, bool save) {
        pictures_.setStore(store, save);
        texts_.setStore(store, save);
        displayTexts_.setStore(store, save);
    }

    Color background{0.09f, 0.1f, 0.13f, 1};
    SDL_Renderer* sdl() const { return renderer_; }
    PictureCache& pictures() { return pictures_; }
    TextCache& texts() { return texts_; }

private:
    // Clears, has `collect` fill the list, then draws it.
    template <class Collect> void drawFrame(Collect&& collect);
    // The frame's list as commands, for the backend that draws it: pictures and texts looked
    // up, placed on the screen and culled.
    void resolve();
    void push(const DrawCommand& c) { commands_.push_back(c); }
    // Gives the backend the commands made since the last time.
    void hand();
    void clipTo(int clip);
    void resolveImage(const DrawItem& item);
    void resolveLabel(const DrawItem& item);
    void resolveParticles(const DrawItem& item);
    // A rectangle filled with `c` (blended).
    void fill(const SDL_FRect& rect, SDL_Color c);
    // Draws `texture` over the local rectangle [lo, lo + size] under `m`; for a straight
    // backend `copy`, when given, instead, turned and stretched by hand.
    void blit(SDL_Texture* texture, const Affine& m, Vec2 lo, Vec2 size, Color color,
              const SoftPicture* copy = nullptr);
    bool offScreen(Vec2 centre, Vec2 halfExtent) const {
        return DrawList::offScreen(centre, halfExtent, {screenWidth_, screenHeight_});
    }
    // The surface this frame is drawn into straight, or null.
    SDL_Surface* softTarget() const;

    SDL_Renderer* renderer_;
    PictureCache pictures_;
    TextCache texts_;
    TextCache displayTexts_;
    DrawList list_;
    std::vector<DrawCommand> commands_; // this frame's, kept for their capacity
    SdlBackend sdlBackend_;
    SoftBackend softBackend_;
    SDL_Surface* ownTarget_ = nullptr;
    bool software_ = false;
    bool straight_ = false;  // this frame's backend copies straight (SoftBackend)
    std::size_t handed_ = 0; // commands given to the backend so far
    int clip_ = -1;          // the clip of the commands so far
    bool prefetch_ = true;   // look for the frame's new pictures before drawing it
    int prefetchThreads_ = -1;
    float screenWidth_ = 0;
    float screenHeight_ = 0;
    float textScale_ = 1; // the world's presentation, this frame
};

} // namespace glyph

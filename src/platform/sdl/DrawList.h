#pragma once

#include "platform/core/Vec.h"
#include "platform/sdl/TextCache.h"
#include "platform/services/PictureService.h"

#include <SDL.h>

#include <cstdint>
#include <span>
#include <typeinfo>
#include <utility>
#include <vector>

namespace glyph {

class Component;
class Node;
class PictureCache;
class World;

// Where an image lands: its local rectangle, colour (times its fade), pixel size along its
// own axes and pose (0 and `free` for a free turn), screen centre and drawn extent, and for
// a picture in one of the eight poses the whole screen pixels it covers (y down).
struct Placement {
    Vec2 lo, size;
    Color c;
    bool white = false; // no picture: a plain rectangle
    bool free = false;
    int pose = 0, pw = 0, ph = 0;
    Vec2 centre, drawn;
    SDL_Rect pixels{};
};

// The whole pixels from `lo` to `hi` (screen pixels): each edge to its nearest pixel
// boundary, so two rectangles that meet share the boundary whatever their size and place.
// A span that rounds to nothing keeps one pixel when it is at least half a pixel wide.
struct PixelSpan {
    int from = 0, length = 0;
};
PixelSpan pixelSpan(float lo, float hi);

// One thing a frame draws, in tree order: an image, a label or a particle effect with its
// node's full transform, fade and clip (an index into DrawList::clips(), -1 for none).
struct DrawItem {
    enum Kind : std::uint8_t { Image, Label, Particles };
    Kind kind = Image;
    int clip = -1;
    const Component* component = nullptr;
    Affine matrix;
    float alpha = 1;
    Placement placed; // an image's, culled already
};

// What a backend draws: rectangles and pictures in screen pixels (y down), each already
// placed, tinted and culled, and the clip they are drawn under.
struct DrawCommand {
    enum Kind : std::uint8_t {
        Clear,   // the whole screen in `colour`
        Clip,    // `rect` clips what follows; none when `clipped` is false
        Fill,    // `box` filled with `colour`, blended
        Copy,    // `texture` (or `soft`) 1:1 with its top-left corner at `rect`
        Stretch, // `texture` (or `soft`) stretched over `box`
        Turn,    // `texture` (or `soft`) over `box`, turned `degrees` about its centre, flipped
        Text,    // a label's text (TextCache::Text) copied straight at `rect`'s size
    };
    Kind kind = Fill;
    bool clipped = false;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color colour{255, 255, 255, 255};
    SDL_Texture* texture = nullptr;
    const SoftPicture* soft = nullptr; // given only where a backend may copy it straight
    TextCache::Text* text = nullptr;   // Text
    SDL_Rect rect{};
    SDL_FRect box{};
    SDL_FPoint centre{}; // Turn: the box's centre, as placed
    double degrees = 0;
};

// A frame's drawing collected once from the node tree, flat: what is drawn, in which order,
// under which transform, fade and clip. Nodes switched off, faded out or clipped away are
// left out, and images off the screen too. Kept between frames for its capacity.
class DrawList {
public:
    // `screen`: the output's size in pixels; world space is screen pixels with y up.
    void collect(const World& world, Vec2 screen, PictureCache& pictures);
    // A picture of some parts only: each layer's subtree in order, placed by the layer.
    void collect(std::span<const PictureLayer> layers, Vec2 screen, PictureCache& pictures);
    const std::vector<DrawItem>& items() const { return items_; }
    const std::vector<SDL_Rect>& clips() const { return clips_; }

    // Whether a box around `centre` (screen pixels, y down) misses a screen of this size.
    static bool offScreen(Vec2 centre, Vec2 halfExtent, Vec2 screen);

private:
    struct Frame {
        Affine matrix;
        float alpha = 1;
        int clip = -1;
    };
    enum Kind : std::uint8_t { kFade = 1, kClip = 2, kImage = 4, kLabel = 8, kParticles = 16 };
    std::uint8_t kindOf(const Component& c);
    // Whether `node` is drawn, and in which frame.
    // `own`, when given, is the node's whole transform (a layer's root).
    bool enter(const Node& node, const Frame& parent, Frame& f, const Affine* own = nullptr);
    void walk(const Node& node, const Frame& parent, const Affine* own = nullptr);
    // False when nothing of the image is drawn.
    bool place(const class Image& image, const Frame& f, Placement& p);

    std::vector<DrawItem> items_;
    std::vector<SDL_Rect> clips_;
    std::vector<std::pair<const std::type_info*, std::uint8_t>> kinds_;
    PictureCache* pictures_ = nullptr; // this frame's
    Vec2 screen_;
    bool layered_ = false; // clips placed by the layer's transform, not the screen's
};

} // namespace glyph

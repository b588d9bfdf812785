#include "platform/sdl/DrawList.h"

#include "platform/anim/ParticleEffect.h"
#include "platform/core/World.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/Pose.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <cmath>

namespace glyph {

namespace {

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&a, &b, &r)) {
        r = {a.x, a.y, 0, 0};
    }
    return r;
}

} // namespace

PixelSpan pixelSpan(float lo, float hi) {
    // Two pictures compute the edge they share each in its own way, a hair apart; where it
    // lies on a half pixel (a map placed on whole units at half scale) plain rounding could
    // send them to different pixels. The boundary is taken a little past the half instead,
    // where no placement of whole or half units lands.
    constexpr float kPastHalf = 1.0f / 64;
    const auto edge = [](float x) { return static_cast<int>(std::floor(x + 0.5f - kPastHalf)); };
    const int from = edge(lo);
    int length = edge(hi) - from;
    if (length <= 0 && hi - lo >= 0.5f) {
        length = 1;
    }
    return {from, std::max(length, 0)};
}

bool DrawList::offScreen(Vec2 centre, Vec2 halfExtent, Vec2 screen) {
    return centre.x + halfExtent.x < 0 || centre.x - halfExtent.x > screen.x ||
           centre.y + halfExtent.y < 0 || centre.y - halfExtent.y > screen.y;
}

void DrawList::collect(const World& world, Vec2 screen, PictureCache& pictures) {
    items_.clear();
    clips_.clear();
    pictures_ = &pictures;
    screen_ = screen;
    const Frame top;
    for (const auto& child : world.root().children()) {
        walk(*child, top);
    }
    pictures_ = nullptr;
}

void DrawList::collect(std::span<const PictureLayer> layers, Vec2 screen, PictureCache& pictures) {
    items_.clear();
    clips_.clear();
    pictures_ = &pictures;
    screen_ = screen;
    layered_ = true;
    const Frame top;
    for (const PictureLayer& layer : layers) {
        if (layer.node) {
            walk(*layer.node, top, &layer.place);
        }
    }
    layered_ = false;
    pictures_ = nullptr;
}

std::uint8_t DrawList::kindOf(const Component& c) {
    // By the component's exact type: one dynamic_cast per type, not five per component.
    const std::type_info* type = &typeid(c);
    for (const auto& [known, kind] : kinds_) {
        if (known == type) {
            return kind;
        }
    }
    const std::uint8_t kind =
        static_cast<std::uint8_t>((dynamic_cast<const FadeGroup*>(&c) ? kFade : 0) |
                                  (dynamic_cast<const RectClip*>(&c) ? kClip : 0) |
                                  (dynamic_cast<const Image*>(&c) ? kImage : 0) |
                                  (dynamic_cast<const TextLabel*>(&c) ? kLabel : 0) |
                                  (dynamic_cast<const ParticleEffect*>(&c) ? kParticles : 0));
    kinds_.emplace_back(type, kind);
    return kind;
}

bool DrawList::enter(const Node& node, const Frame& parent, Frame& f, const Affine* own) {
    if (!node.activeSelf()) {
        return false;
    }
    f = parent;
    f.matrix = own ? *own : parent.matrix * node.localMatrix();

    // Fade groups and clips first: they cover this node's own graphics too.
    bool ownClip = false;
    SDL_Rect clip{};
    for (const auto& c : node.components()) {
        const std::uint8_t kind = kindOf(*c);
        if (kind & kFade) {
            const auto* group = static_cast<const FadeGroup*>(c.get());
            if (group->enabled()) {
                f.alpha *= group->alpha();
            }
        } else if (kind & kClip) {
            const auto* rc = static_cast<const RectClip*>(c.get());
            if (rc->enabled()) {
                const ScreenRect b = layered_ ? boundsUnder(node, f.matrix) : rc->worldBounds();
                const SDL_Rect r{static_cast<int>(std::lround(b.min.x)),
                                 static_cast<int>(std::lround(screen_.y - b.max.y)),
                                 static_cast<int>(std::lround(b.max.x - b.min.x)),
                                 static_cast<int>(std::lround(b.max.y - b.min.y))};
                const bool nested = ownClip || f.clip >= 0;
                clip = nested ? intersect(ownClip ? clip : clips_[f.clip], r) : r;
                ownClip = true;
            }
        }
    }
    // Faded out or clipped away entirely: not drawn.
    if (f.alpha <= 0 || (ownClip && (clip.w <= 0 || clip.h <= 0))) {
        return false;
    }
    if (ownClip) {
        f.clip = static_cast<int>(clips_.size());
        clips_.push_back(clip);
    }
    return true;
}

void DrawList::walk(const Node& node, const Frame& parent, const Affine* own) {
    Frame f;
    if (!enter(node, parent, f, own)) {
        return;
    }
    for (const auto& c : node.components()) {
        if (!c->enabled()) {
            continue;
        }
        const std::uint8_t kind = kindOf(*c);
        if (!(kind & (kImage | kLabel | kParticles))) {
            continue;
        }
        DrawItem& item = items_.emplace_back();
        if (kind & kImage) {
            if (!place(*static_cast<const Image*>(c.get()), f, item.placed)) {
                items_.pop_back();
                continue;
            }
            item.kind = DrawItem::Image;
        } else {
            item.kind = (kind & kLabel) ? DrawItem::Label : DrawItem::Particles;
        }
        item.clip = f.clip;
        item.component = c.get();
        item.matrix = f.matrix;
        item.alpha = f.alpha;
    }
    // Nodes lie all over the heap and most are skipped at once: ask for those a few places
    // ahead while this one is looked at.
    const auto& children = node.children();
    const auto fetch = [&](std::size_t i) {
        if (i < children.size()) {
            const auto* at = reinterpret_cast<const char*>(children[i].get());
            for (std::size_t line = 0; line < sizeof(Node); line += 64) {
                __builtin_prefetch(at + line);
            }
        }
    };
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0; i < kAhead; ++i) {
        fetch(i);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        fetch(i + kAhead);
        walk(*children[i], f);
    }
}

bool DrawList::place(const Image& image, const Frame& f, Placement& p) {
    const Node& n = image.node();
    p.lo = n.rectMin();
    p.size = n.size;
    p.c = {image.color.r * image.tint.r, image.color.g * image.tint.g, image.color.b * image.tint.b,
           image.color.a * image.tint.a * f.alpha};
    if (p.c.a <= 0 || p.size.x == 0 || p.size.y == 0) {
        return false;
    }
    p.white = image.picture.empty();
    if (p.white) {
        return true;
    }
    if (image.preserveAspect) {
        const Vec2 natural = pictures_->naturalSize(image.picture);
        if (natural.x > 0 && natural.y > 0 && p.size.x > 0 && p.size.y > 0) {
            const float k = std::min(p.size.x / natural.x, p.size.y / natural.y);
            const Vec2 fitted = natural * k;
            p.lo = p.lo + (p.size - fitted) * 0.5f;
            p.size = fitted;
        }
    }
    const Affine& m = f.matrix;
    // Pixels along the picture's own axes.
    const float w = std::abs(p.size.x) * std::sqrt(m.a * m.a + m.b * m.b);
    const float h = std::abs(p.size.y) * std::sqrt(m.c * m.c + m.d * m.d);
    const Vec2 world = m.apply(p.lo + p.size * 0.5f);
    p.centre = {world.x, screen_.y - world.y};
    p.pw = static_cast<int>(std::lround(w));
    p.ph = static_cast<int>(std::lround(h));
    p.pose = 0;
    p.free = !pose::fromMatrix(m, p.pose);
    if (p.free) {
        // A free turn (a shake, a bob): the upright raster is turned.
        p.pose = 0;
        const float reach = 0.5f * std::sqrt(w * w + h * h);
        return !offScreen(p.centre, {reach, reach}, screen_);
    }
    const bool across = pose::across(p.pose);
    p.drawn = across ? Vec2{w, h} : Vec2{h, w};
    // Placed by its edges, not by its rounded centre and size: pictures that meet, as the
    // map's tiles do, meet on one pixel boundary at every zoom, with no gap between them.
    const PixelSpan x = pixelSpan(p.centre.x - p.drawn.x * 0.5f, p.centre.x + p.drawn.x * 0.5f);
    const PixelSpan y = pixelSpan(p.centre.y - p.drawn.y * 0.5f, p.centre.y + p.drawn.y * 0.5f);
    p.pixels = {x.from, y.from, x.length, y.length};
    p.pw = across ? x.length : y.length;
    p.ph = across ? y.length : x.length;
    // Off screen: not even rasterised.
    return !offScreen(p.centre, p.drawn * 0.5f, screen_) && p.pw > 0 && p.ph > 0;
}

} // namespace glyph

#include "platform/sdl/Renderer.h"

#include "platform/anim/ParticleEffect.h"
#include "platform/core/World.h"
#include "platform/sdl/Pose.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <typeinfo>

namespace glyph {

namespace {

constexpr float kDegrees = 180.0f / 3.14159265358979323846f;

std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&a, &b, &r)) {
        r = {a.x, a.y, 0, 0};
    }
    return r;
}

} // namespace

Renderer::Renderer(SDL_Renderer* renderer, const std::string& assetsDir, Log& log,
                   SDL_Surface* target)
    : renderer_(renderer), pictures_(renderer, assetsDir + "/Pictures", log),
      texts_(renderer, assetsDir + "/Fonts/DejaVuSans.ttf", log), ownTarget_(target) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    pictures_.setKeepSoftCopies(software_);
    texts_.setKeepSoftCopies(software_);
    kinds_.reserve(64);
}

SDL_Surface* Renderer::softTarget() const {
    if (!software_) {
        return nullptr;
    }
    SDL_Surface* s = ownTarget_;
    if (!s) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        s = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    if (!s || SDL_MUSTLOCK(s) || s->w < static_cast<int>(screenWidth_) ||
        s->h < static_cast<int>(screenHeight_)) {
        return nullptr;
    }
    const Uint32 f = s->format->format;
    if (f != SDL_PIXELFORMAT_ARGB8888 && f != SDL_PIXELFORMAT_RGB888) {
        return nullptr;
    }
    // Straight copies know nothing of SDL's viewport or scale.
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (viewport.x != 0 || viewport.y != 0 || sx != 1 || sy != 1) {
        return nullptr;
    }
    return s;
}

void Renderer::fill(const SDL_FRect& rect, SDL_Color c) {
    if (target_) {
        // Whole pixels as SDL's software renderer takes them.
        const SDL_Rect r{static_cast<int>(rect.x), static_cast<int>(rect.y),
                         std::max(static_cast<int>(rect.w), 1),
                         std::max(static_cast<int>(rect.h), 1)};
        soft({SoftQueue::Op::Fill, nullptr, r, clip_, c});
        return;
    }
    sdlDraws();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &rect);
}

void Renderer::setSoftWorkers(int workers) {
    softWorkers_ = workers;
    queue_.reset();
}

void Renderer::sdlDraws() {
    if (target_ && queue_) {
        queue_->finish();
        ++sdlDrawn_;
    }
    sdlPending_ = true;
}

void Renderer::soft(const SoftQueue::Op& op) {
    ++softCopies_;
    flushSdl();
    queue_->push(op);
}

void Renderer::flushSdl() {
    if (sdlPending_) {
        SDL_RenderFlush(renderer_);
        sdlPending_ = false;
    }
}

void Renderer::setClip(const SDL_Rect* clip) {
    SDL_RenderSetClipRect(renderer_, clip);
    clip_ = clip ? *clip
                 : SDL_Rect{0, 0, static_cast<int>(screenWidth_), static_cast<int>(screenHeight_)};
}

void Renderer::invalidate() {
    pictures_.clear();
    texts_.clear();
    prefetch_ = true;
}

void Renderer::draw(const World& world) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    screenWidth_ = static_cast<float>(w);
    screenHeight_ = static_cast<float>(h);
    target_ = softTarget();
    setClip(nullptr);
    const SDL_Color clear{channel(background.r), channel(background.g), channel(background.b),
                          channel(background.a)};
    if (target_) {
        if (!queue_) {
            const int automatic =
                std::min(3, static_cast<int>(std::thread::hardware_concurrency() / 4));
            queue_ = std::make_unique<SoftQueue>(softWorkers_ >= 0 ? softWorkers_ : automatic);
        }
        // Every SDL drawing waits for the threads: where SDL draws often between copies
        // (texts, free turns), the copies are made here, as the last frame tells.
        queue_->begin(target_, sdlDrawn_ * 32 <= softCopies_);
        sdlDrawn_ = softCopies_ = 0;
        soft({SoftQueue::Op::Clear, nullptr, clip_, clip_, clear});
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer_);
        sdlPending_ = true;
    }
    Frame top;
    if (prefetch_ && prefetchThreads_ != 0) {
        // The pictures this frame draws first, made together on a few threads.
        for (const auto& child : world.root().children()) {
            wantNode(*child, top);
        }
        const int automatic =
            static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        pictures_.prefetch(prefetchThreads_ > 0 ? prefetchThreads_ : automatic);
    }
    for (const auto& child : world.root().children()) {
        drawNode(*child, top);
    }
    if (target_) {
        queue_->end(); // before a raster it copies from can be dropped
    }
    setClip(nullptr);
    flushSdl();
    // A new screen's pictures come in over a few frames: looked for ahead while they do.
    prefetch_ = pictures_.made() >= 2;
    pictures_.endFrame();
    texts_.endFrame();
}

std::uint8_t Renderer::kindOf(const Component& c) {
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

bool Renderer::enter(const Node& node, const Frame& parent, Frame& f, bool& ownClip) {
    if (!node.activeSelf()) {
        return false;
    }
    f = parent;
    f.matrix = parent.matrix * node.localMatrix();

    // Fade groups and clips first: they cover this node's own graphics too.
    ownClip = false;
    for (const auto& c : node.components()) {
        const std::uint8_t kind = kindOf(*c);
        if (kind & kFade) {
            const auto* group = static_cast<const FadeGroup*>(c.get());
            if (group->enabled()) {
                f.alpha *= group->alpha();
            }
        } else if (kind & kClip) {
            const auto* clip = static_cast<const RectClip*>(c.get());
            if (clip->enabled()) {
                const ScreenRect b = clip->worldBounds();
                const SDL_Rect r{static_cast<int>(std::lround(b.min.x)),
                                 static_cast<int>(std::lround(screenHeight_ - b.max.y)),
                                 static_cast<int>(std::lround(b.max.x - b.min.x)),
                                 static_cast<int>(std::lround(b.max.y - b.min.y))};
                f.clip = f.clipped ? intersect(f.clip, r) : r;
                f.clipped = true;
                ownClip = true;
            }
        }
    }
    // Faded out or clipped away entirely: not drawn.
    return f.alpha > 0 && (!ownClip || (f.clip.w > 0 && f.clip.h > 0));
}

void Renderer::wantNode(const Node& node, const Frame& parent) {
    Frame f;
    bool ownClip = false;
    if (!enter(node, parent, f, ownClip)) {
        return;
    }
    for (const auto& c : node.components()) {
        if (c->enabled() && (kindOf(*c) & kImage)) {
            Placed p;
            const auto& image = *static_cast<const Image*>(c.get());
            if (place(image, f, p) && !p.white) {
                pictures_.want(image.picture, p.pw, p.ph, p.pose);
            }
        }
    }
    for (const auto& child : node.children()) {
        wantNode(*child, f);
    }
}

void Renderer::drawNode(const Node& node, const Frame& parent) {
    Frame f;
    bool ownClip = false;
    if (!enter(node, parent, f, ownClip)) {
        return;
    }
    if (ownClip) {
        setClip(&f.clip);
    }

    for (const auto& c : node.components()) {
        if (!c->enabled()) {
            continue;
        }
        const std::uint8_t kind = kindOf(*c);
        if (kind & kImage) {
            drawImage(*static_cast<const Image*>(c.get()), f);
        } else if (kind & kLabel) {
            drawLabel(*static_cast<const TextLabel*>(c.get()), f);
        } else if (kind & kParticles) {
            drawParticles(*static_cast<const ParticleEffect*>(c.get()), f);
        }
    }
    // Nodes lie all over the heap and most are skipped at once: ask for those a few places
    // ahead while this one is drawn.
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
        drawNode(*children[i], f);
    }
    if (ownClip) {
        setClip(parent.clipped ? &parent.clip : nullptr);
    }
}

void Renderer::blit(SDL_Texture* texture, const Affine& m, Vec2 lo, Vec2 size, Color color,
                    const SoftPicture* copy) {
    if (!target_) {
        copy = nullptr;
    }
    if ((!texture && !copy) || color.a <= 0 || size.x == 0 || size.y == 0) {
        return;
    }
    // In SDL's y-down space the picture's own axes (x right, rows down) map through
    // F·M·F with F the y flip; split that into scale, rotation and a flip.
    const float a = m.a, b = -m.b;
    const float det = m.determinant();
    float sx = std::sqrt(a * a + b * b);
    if (sx == 0 || det == 0) {
        return;
    }
    float sy = det / sx;
    double angle = std::atan2(b, a) * kDegrees;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    if (sy < 0) {
        sy = -sy;
        // A mirror with a half turn is the other mirror: pick the smaller turn.
        if (std::abs(angle) > 90) {
            angle += angle > 0 ? -180 : 180;
            flip = SDL_FLIP_HORIZONTAL;
        } else {
            flip = SDL_FLIP_VERTICAL;
        }
    }
    const Vec2 world = m.apply(lo + size * 0.5f);
    const Vec2 centre{world.x, screenHeight_ - world.y};
    const float w = sx * std::abs(size.x), h = sy * std::abs(size.y);
    const float reach = 0.5f * std::sqrt(w * w + h * h);
    if (offScreen(centre, {reach, reach})) {
        return;
    }
    const SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    const bool upright = std::abs(angle) < 1e-3;
    int pose = 0;
    if ((texture == pictures_.white() || texture == pictures_.placeholder()) &&
        pose::fromMatrix(m, pose)) {
        // A fill clips exactly, where the software renderer loses a stretched one-pixel
        // texture under a clip; a quarter turn of a rectangle is a rectangle.
        SDL_FRect box = dst;
        if (!pose::across(pose)) {
            box = {centre.x - h * 0.5f, centre.y - w * 0.5f, h, w};
        }
        SDL_Color c{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
        if (texture == pictures_.placeholder()) {
            c = {255, 0, 255, c.a};
        }
        fill(box, c);
        return;
    }
    if (copy) {
        // SDL's software renderer would turn the texture into new surfaces on every draw.
        SoftQueue::Op op{SoftQueue::Op::Turn,
                         copy,
                         {},
                         clip_,
                         {channel(color.r), channel(color.g), channel(color.b), channel(color.a)}};
        op.turned = dst;
        op.degrees = static_cast<float>(angle);
        op.flipX = flip == SDL_FLIP_HORIZONTAL;
        op.flipY = flip == SDL_FLIP_VERTICAL;
        soft(op);
        return;
    }
    sdlDraws();
    SDL_SetTextureColorMod(texture, channel(color.r), channel(color.g), channel(color.b));
    SDL_SetTextureAlphaMod(texture, channel(color.a));
    if (upright && flip == SDL_FLIP_NONE) {
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        if (std::abs(w - static_cast<float>(tw)) < 1 && std::abs(h - static_cast<float>(th)) < 1) {
            // Within a pixel of its own size: copied 1:1, unscaled.
            const SDL_Rect whole{static_cast<int>(std::lround(centre.x - tw * 0.5f)),
                                 static_cast<int>(std::lround(centre.y - th * 0.5f)), tw, th};
            SDL_RenderCopy(renderer_, texture, nullptr, &whole);
        } else {
            SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        }
    } else {
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr, flip);
    }
}

bool Renderer::offScreen(Vec2 centre, Vec2 halfExtent) const {
    return centre.x + halfExtent.x < 0 || centre.x - halfExtent.x > screenWidth_ ||
           centre.y + halfExtent.y < 0 || centre.y - halfExtent.y > screenHeight_;
}

bool Renderer::place(const Image& image, const Frame& f, Placed& p) {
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
        const Vec2 natural = pictures_.naturalSize(image.picture);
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
    p.centre = {world.x, screenHeight_ - world.y};
    p.pw = static_cast<int>(std::lround(w));
    p.ph = static_cast<int>(std::lround(h));
    p.pose = 0;
    p.free = !pose::fromMatrix(m, p.pose);
    if (p.free) {
        // A free turn (a shake, a bob): SDL turns the upright raster.
        p.pose = 0;
        const float reach = 0.5f * std::sqrt(w * w + h * h);
        return !offScreen(p.centre, {reach, reach});
    }
    const bool across = pose::across(p.pose);
    p.drawn = across ? Vec2{w, h} : Vec2{h, w};
    // Off screen: not even rasterised.
    return !offScreen(p.centre, p.drawn * 0.5f) && p.pw > 0 && p.ph > 0;
}

void Renderer::drawImage(const Image& image, const Frame& f) {
    Placed p;
    if (!place(image, f, p)) {
        return;
    }
    Color c = p.c;
    if (p.white) {
        blit(pictures_.white(), f.matrix, p.lo, p.size, c);
        return;
    }
    if (p.free) {
        const PictureCache::Raster r =
            pictures_.turned(image.picture, p.pw, p.ph, 0, target_ == nullptr);
        if (r.placeholder) {
            c = {1, 1, 1, c.a};
        }
        blit(r.texture, f.matrix, p.lo, p.size, c, r.placeholder ? nullptr : r.soft);
        return;
    }
    const Vec2 centre = p.centre, drawn = p.drawn;
    // Into a software target the software copy is drawn, and no texture is needed.
    const PictureCache::Raster r =
        pictures_.turned(image.picture, p.pw, p.ph, p.pose, target_ == nullptr);
    if (r.placeholder) {
        // Magenta whatever the tint, so it is noticed.
        const SDL_FRect dst{centre.x - drawn.x * 0.5f, centre.y - drawn.y * 0.5f, drawn.x, drawn.y};
        fill(dst, {255, 0, 255, channel(c.a)});
        return;
    }
    const SDL_Color tint{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
    if (r.exact) {
        // 1:1 on whole pixels: no scaling, and on a software target no SDL at all.
        const SDL_Rect dst{static_cast<int>(std::lround(centre.x - r.w * 0.5f)),
                           static_cast<int>(std::lround(centre.y - r.h * 0.5f)), r.w, r.h};
        if (target_ && r.soft) {
            soft({SoftQueue::Op::Copy, r.soft, dst, clip_, tint});
            return;
        }
        sdlDraws();
        SDL_SetTextureColorMod(r.texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(r.texture, tint.a);
        SDL_RenderCopy(renderer_, r.texture, nullptr, &dst);
    } else {
        const SDL_FRect dst{centre.x - drawn.x * 0.5f, centre.y - drawn.y * 0.5f, drawn.x, drawn.y};
        if (target_ && r.soft) {
            // A stand-in while the size changes: stretched, the nearest pixel will do.
            const SDL_Rect box{
                static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)),
                static_cast<int>(std::lround(dst.w)), static_cast<int>(std::lround(dst.h))};
            if (box.w > 0 && box.h > 0) {
                soft({SoftQueue::Op::Stretch, r.soft, box, clip_, tint});
            }
            return;
        }
        sdlDraws();
        SDL_SetTextureColorMod(r.texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(r.texture, tint.a);
        SDL_RenderCopyF(renderer_, r.texture, nullptr, &dst);
    }
}

void Renderer::drawLabel(const TextLabel& label, const Frame& f) {
    if (label.text.empty()) {
        return;
    }
    const Node& n = label.node();
    const Color c{label.color.r * label.tint.r, label.color.g * label.tint.g,
                  label.color.b * label.tint.b, label.color.a * label.tint.a * f.alpha};
    const float sx = std::sqrt(f.matrix.a * f.matrix.a + f.matrix.b * f.matrix.b);
    const float sy = sx > 0 ? std::abs(f.matrix.determinant()) / sx : 0;
    TextCache::Text* t = texts_.get(label.text, label.fontSize * sy, label.horizontal);
    if (!t) {
        if (!texts_.hasFont()) {
            blit(pictures_.placeholder(), f.matrix, n.rectMin(), n.size, {1, 1, 1, c.a});
        }
        return;
    }
    // The text block in the label's own units, placed in its rectangle.
    const float k = label.fontSize / static_cast<float>(t->pixelSize);
    const Vec2 block{t->width * k, t->height * k};
    const Vec2 lo = n.rectMin();
    Vec2 at;
    switch (label.horizontal) {
    case HAlign::Left:
        at.x = lo.x;
        break;
    case HAlign::Center:
        at.x = lo.x + (n.size.x - block.x) * 0.5f;
        break;
    case HAlign::Right:
        at.x = lo.x + n.size.x - block.x;
        break;
    }
    switch (label.vertical) {
    case VAlign::Bottom:
        at.y = lo.y;
        break;
    case VAlign::Middle:
        at.y = lo.y + (n.size.y - block.y) * 0.5f;
        break;
    case VAlign::Top:
        at.y = lo.y + n.size.y - block.y;
        break;
    }
    int pose = 0;
    if (target_ && c.a > 0 && pose::fromMatrix(f.matrix, pose) && pose == 0) {
        // Upright on a software target: a straight copy of the text at the size drawn, where
        // SDL would stretch it into a new surface of its own on every draw.
        const Vec2 a = f.matrix.apply(at), b = f.matrix.apply(at + block);
        const float left = std::min(a.x, b.x), top = screenHeight_ - std::max(a.y, b.y);
        const float w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
        if (offScreen({left + w * 0.5f, top + h * 0.5f}, {w * 0.5f, h * 0.5f})) {
            return;
        }
        const int pw = static_cast<int>(std::lround(w)), ph = static_cast<int>(std::lround(h));
        if (const SoftPicture* p = TextCache::softCopy(*t, pw, ph)) {
            const SDL_Rect dst{static_cast<int>(std::lround(left)),
                               static_cast<int>(std::lround(top)), pw, ph};
            soft({SoftQueue::Op::Copy,
                  p,
                  dst,
                  clip_,
                  {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}});
            return;
        }
    }
    blit(t->texture, f.matrix, at, block, c);
}

void Renderer::drawParticles(const ParticleEffect& effect, const Frame& f) {
    for (const ParticleEffect::Particle& p : effect.particles()) {
        const float s = p.size;
        blit(pictures_.dot(), f.matrix, p.position - Vec2{s, s} * 0.5f, {s, s},
             {1, 1, 1, p.alpha * f.alpha}, &pictures_.dotCopy());
    }
}

} // namespace glyph

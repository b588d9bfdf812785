#include "platform/sdl/Renderer.h"

#include "platform/anim/ParticleEffect.h"
#include "platform/core/World.h"
#include "platform/sdl/Pose.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <thread>

namespace glyph {

namespace {

constexpr float kDegrees = 180.0f / 3.14159265358979323846f;

// Clamps, then rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and anything above 1 gives
// 255.
std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color colourOf(const Color& c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

} // namespace

Renderer::Renderer(SDL_Renderer* renderer, const std::string& assetsDir, Log& log,
                   SDL_Surface* target)
    : renderer_(renderer), pictures_(renderer, assetsDir + "/Pictures", log),
      texts_(renderer, assetsDir + "/" + kBodyFont, log),
      displayTexts_(renderer, assetsDir + "/" + kDisplayFont, log), sdlBackend_(renderer),
      softBackend_(renderer), ownTarget_(target) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    pictures_.setKeepSoftCopies(software_);
    texts_.setKeepSoftCopies(software_);
    displayTexts_.setKeepSoftCopies(software_);
}

// The surface that copies may be written to directly this frame, or null to draw everything
// through SDL. draw() asks anew each frame, as the window's surface, the viewport and the scale
// can change in between.
SDL_Surface* Renderer::softTarget() const {
    if (!software_) {
        return nullptr;
    }
    SDL_Surface* s = ownTarget_;
    if (!s) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        s = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    // The queue writes pixels without locking and clips to the screen size, so a surface that
    // needs a lock or is smaller than the screen will not do.
    if (!s || SDL_MUSTLOCK(s) || s->w < static_cast<int>(screenWidth_) ||
        s->h < static_cast<int>(screenHeight_)) {
        return nullptr;
    }
    const Uint32 f = s->format->format;
    // Both formats are 32 bits a pixel with red, green and blue in the same places.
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

void Renderer::invalidate() {
    pictures_.clear();
    texts_.clear();
    displayTexts_.clear();
    prefetch_ = true;
}

void Renderer::draw(const World& world) {
    textScale_ = world.presentation().textScale;
    drawFrame([this, &world] { list_.collect(world, {screenWidth_, screenHeight_}, pictures_); });
}

void Renderer::drawLayers(std::span<const PictureLayer> layers) {
    textScale_ = 1; // a picture of the machine keeps the texts as authored
    drawFrame([this, layers] { list_.collect(layers, {screenWidth_, screenHeight_}, pictures_); });
}

template <class Collect> void Renderer::drawFrame(Collect&& collect) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    screenWidth_ = static_cast<float>(w);
    screenHeight_ = static_cast<float>(h);
    SDL_Surface* target = softTarget();
    straight_ = target != nullptr;

    commands_.clear();
    handed_ = 0;
    clip_ = -1;
    push({DrawCommand::Clip});
    DrawCommand clear{DrawCommand::Clear};
    clear.colour = colourOf(background);
    push(clear);
    if (straight_) {
        softBackend_.begin(target);
    }
    hand(); // the threads clear the target while the tree is walked

    collect();
    if (prefetch_ && prefetchThreads_ != 0) {
        // The pictures this frame draws first, made together on a few threads.
        for (const DrawItem& item : list_.items()) {
            const Placement& p = item.placed;
            if (item.kind == DrawItem::Image && !p.white) {
                pictures_.want(static_cast<const Image*>(item.component)->picture, p.pw, p.ph,
                               p.pose);
            }
        }
        const int automatic =
            static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        pictures_.prefetch(prefetchThreads_ > 0 ? prefetchThreads_ : automatic);
    }
    resolve();
    if (straight_) {
        softBackend_.end();
    } else {
        sdlBackend_.end();
    }
    // A new screen's pictures come in over a few frames: looked for ahead while they do.
    prefetch_ = pictures_.made() >= 2;
    pictures_.endFrame();
    texts_.endFrame();
    displayTexts_.endFrame();
}

void Renderer::hand() {
    const std::span<const DrawCommand> made(commands_.data() + handed_, commands_.size() - handed_);
    if (straight_) {
        softBackend_.draw(made);
    } else {
        sdlBackend_.draw(made);
    }
    handed_ = commands_.size();
}

void Renderer::resolve() {
    // Given on in small runs, so that the copying threads work while the rest is made.
    constexpr std::size_t kRun = 64;
    for (const DrawItem& item : list_.items()) {
        clipTo(item.clip);
        switch (item.kind) {
        case DrawItem::Image:
            resolveImage(item);
            break;
        case DrawItem::Label:
            resolveLabel(item);
            break;
        case DrawItem::Particles:
            resolveParticles(item);
            break;
        }
        if (commands_.size() - handed_ >= kRun) {
            hand();
        }
    }
    clip_ = -1;
    push({DrawCommand::Clip});
    hand();
}

void Renderer::clipTo(int clip) {
    if (clip == clip_) {
        return;
    }
    clip_ = clip;
    DrawCommand c{DrawCommand::Clip};
    c.clipped = clip >= 0;
    if (c.clipped) {
        c.rect = list_.clips()[static_cast<std::size_t>(clip)];
    }
    push(c);
}

void Renderer::fill(const SDL_FRect& rect, SDL_Color colour) {
    // On whole pixels by its edges, as pictures are placed, so fills and pictures that meet
    // leave no gap; a sliver keeps one pixel, as before.
    const auto snap = [](float lo, float size) {
        PixelSpan s = pixelSpan(lo, lo + size);
        s.length = std::max(s.length, size > 0 ? 1 : 0);
        return s;
    };
    const PixelSpan x = snap(rect.x, rect.w), y = snap(rect.y, rect.h);
    DrawCommand c{DrawCommand::Fill};
    c.box = {static_cast<float>(x.from), static_cast<float>(y.from), static_cast<float>(x.length),
             static_cast<float>(y.length)};
    c.colour = colour;
    push(c);
}

void Renderer::blit(SDL_Texture* texture, const Affine& m, Vec2 lo, Vec2 size, Color color,
                    const SoftPicture* copy) {
    if (!straight_) {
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
    int pose = 0;
    if ((texture == pictures_.white() || texture == pictures_.placeholder()) &&
        pose::fromMatrix(m, pose)) {
        // A fill clips exactly, where the software renderer loses a stretched one-pixel
        // texture under a clip; a quarter turn of a rectangle is a rectangle.
        SDL_FRect box = dst;
        if (!pose::across(pose)) {
            box = {centre.x - h * 0.5f, centre.y - w * 0.5f, h, w};
        }
        SDL_Color c = colourOf(color);
        if (texture == pictures_.placeholder()) {
            c = {255, 0, 255, c.a};
        }
        fill(box, c);
        return;
    }
    // A software copy, where there is one, stands for the texture: SDL's software renderer
    // would turn the texture into new surfaces on every draw.
    DrawCommand c{DrawCommand::Turn};
    c.texture = texture;
    c.soft = copy;
    c.colour = colourOf(color);
    c.box = dst;
    c.centre = {centre.x, centre.y};
    c.degrees = angle;
    c.flip = flip;
    push(c);
}

void Renderer::resolveImage(const DrawItem& item) {
    const auto& image = *static_cast<const Image*>(item.component);
    const Placement& p = item.placed;
    Color c = p.c;
    if (p.white) {
        blit(pictures_.white(), item.matrix, p.lo, p.size, c);
        return;
    }
    // Drawn straight from the software copy, no texture is needed.
    const PictureCache::Raster r = pictures_.turned(image.picture, p.pw, p.ph, p.pose, !straight_);
    if (p.free) {
        if (r.placeholder) {
            c = {1, 1, 1, c.a};
        }
        blit(r.texture, item.matrix, p.lo, p.size, c, r.placeholder ? nullptr : r.soft);
        return;
    }
    const SDL_Rect& px = p.pixels;
    const SDL_FRect box{static_cast<float>(px.x), static_cast<float>(px.y),
                        static_cast<float>(px.w), static_cast<float>(px.h)};
    if (r.placeholder) {
        // Magenta whatever the tint, so it is noticed.
        fill(box, {255, 0, 255, channel(c.a)});
        return;
    }
    // Both on the pixels the placement gave, so pictures that meet never leave a seam.
    const bool exact = r.exact && r.w == px.w && r.h == px.h;
    DrawCommand cmd{exact ? DrawCommand::Copy : DrawCommand::Stretch};
    cmd.texture = r.texture;
    cmd.soft = straight_ ? r.soft : nullptr;
    cmd.colour = colourOf(c);
    if (exact) {
        cmd.rect = px; // 1:1: no scaling
    } else {
        cmd.box = box; // a stand-in while the size changes
    }
    push(cmd);
}

void Renderer::resolveLabel(const DrawItem& item) {
    const auto& label = *static_cast<const TextLabel*>(item.component);
    if (label.text.empty()) {
        return;
    }
    const Node& n = label.node();
    const Affine& m = item.matrix;
    const Color c{label.color.r * label.tint.r, label.color.g * label.tint.g,
                  label.color.b * label.tint.b, label.color.a * label.tint.a * item.alpha};
    const float sx = std::sqrt(m.a * m.a + m.b * m.b);
    const float sy = sx > 0 ? std::abs(m.determinant()) / sx : 0;
    // Without its own font a display text is drawn in the body's (its line says why).
    TextCache& cache =
        label.font == TextFont::Display && displayTexts_.hasFont() ? displayTexts_ : texts_;
    float fontSize = label.fontSize;
    TextCache::Text* t = cache.get(label.text, fontSize * sy, label.horizontal);
    if (t && textScale_ > 1 && t->pixelSize > 0) {
        // As much larger as the player asked, as far as the label's box holds it; never
        // smaller than authored.
        const float k = fontSize / static_cast<float>(t->pixelSize);
        const Vec2 authored{t->width * k, t->height * k};
        float grow = textScale_;
        if (authored.x > 0) {
            grow = std::min(grow, n.size.x / authored.x);
        }
        if (authored.y > 0) {
            grow = std::min(grow, n.size.y / authored.y);
        }
        if (grow > 1.01f) {
            fontSize *= grow;
            t = cache.get(label.text, fontSize * sy, label.horizontal);
        }
    }
    if (!t) {
        if (!cache.hasFont()) {
            blit(pictures_.placeholder(), m, n.rectMin(), n.size, {1, 1, 1, c.a});
        }
        return;
    }
    // The text block in the label's own units, placed in its rectangle, drawn smaller where
    // it would not fit.
    float k = fontSize / static_cast<float>(t->pixelSize);
    k *= fitScale({t->width * k, t->height * k}, n.size);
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
    if (straight_ && c.a > 0 && pose::fromMatrix(m, pose) && pose == 0) {
        // Upright, straight: a copy of the text at the size drawn, where SDL would stretch it
        // into a new surface of its own on every draw.
        const Vec2 a = m.apply(at), b = m.apply(at + block);
        const float left = std::min(a.x, b.x), top = screenHeight_ - std::max(a.y, b.y);
        const float w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
        if (offScreen({left + w * 0.5f, top + h * 0.5f}, {w * 0.5f, h * 0.5f})) {
            return;
        }
        const int pw = static_cast<int>(std::lround(w)), ph = static_cast<int>(std::lround(h));
        if (t->surface && pw > 0 && ph > 0) {
            // Made at that size where it is drawn: one text may show at two sizes.
            DrawCommand cmd{DrawCommand::Text};
            cmd.text = t;
            cmd.rect = {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), pw,
                        ph};
            cmd.colour = colourOf(c);
            push(cmd);
            return;
        }
    }
    blit(t->texture, m, at, block, c);
}

void Renderer::resolveParticles(const DrawItem& item) {
    const auto& effect = *static_cast<const ParticleEffect*>(item.component);
    for (const ParticleEffect::Particle& p : effect.particles()) {
        const float s = p.size;
        blit(pictures_.dot(), item.matrix, p.position - Vec2{s, s} * 0.5f, {s, s},
             {1, 1, 1, p.alpha * item.alpha}, &pictures_.dotCopy());
    }
}

} // namespace glyph

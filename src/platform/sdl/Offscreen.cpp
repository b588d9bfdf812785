/*
 * Draws a world or a set of layers into a surface in memory through SDL's software renderer, then
 * gives it out as a PNG or as single pixels. Both ways of drawing go through resize first, which
 * keeps the surface and its renderers while the size is unchanged and rebuilds them otherwise. The
 * thread and exactness settings live in this object, so that resize can apply them to each new
 * Renderer.
 */
#include "platform/sdl/Offscreen.h"

#include "platform/core/World.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/Renderer.h"

#include <SDL.h>

namespace glyph {

OffscreenRenderer::OffscreenRenderer(std::string assetsDir, Log& log)
    : assetsDir_(std::move(assetsDir)), log_(log) {}

OffscreenRenderer::~OffscreenRenderer() {
    release();
}

// Goes in reverse order of creation, as the SDL renderer draws into the surface and must go before
// it. The pointers are cleared, so a second call, or one after a half-finished resize, finds
// nothing left to free twice.
void OffscreenRenderer::release() {
    renderer_.reset(); // its textures belong to sdl_
    if (sdl_) {
        SDL_DestroyRenderer(sdl_);
        sdl_ = nullptr;
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
}

bool OffscreenRenderer::resize(int w, int h, std::string& error) {
    if (surface_ && surface_->w == w && surface_->h == h) {
        return true;
    }
    // The old picture goes before the new size is checked: after a failed resize width() and
    // height() give 0 and the PNG calls report that nothing is drawn.
    release();
    if (w <= 0 || h <= 0) {
        error = "bad picture size " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) {
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
    }
    if (!sdl_) {
        error = std::string("no software renderer: ") + SDL_GetError();
        release();
        return false;
    }
    renderer_ = std::make_unique<Renderer>(sdl_, assetsDir_, log_, surface_);
    renderer_->pictures().setExactAtOnce(exactAtOnce_);
    applyThreads();
    return true;
}

void OffscreenRenderer::applyThreads() {
    if (renderer_ && singleThreaded_) {
        renderer_->setSoftWorkers(0);
        renderer_->setPrefetchThreads(0);
    }
}

void OffscreenRenderer::setSingleThreaded(bool on) {
    singleThreaded_ = on;
    applyThreads();
}

void OffscreenRenderer::setExactAtOnce(bool on) {
    exactAtOnce_ = on;
    if (renderer_) {
        renderer_->pictures().setExactAtOnce(on);
    }
}

bool OffscreenRenderer::render(const World& world, int w, int h, std::string& error) {
    if (!resize(w, h, error)) {
        return false;
    }
    renderer_->draw(world);
    // SDL may hold draw calls back in a batch; the flush carries them out, so the surface has the
    // picture before anyone reads it.
    SDL_RenderFlush(sdl_);
    return true;
}

bool OffscreenRenderer::renderLayers(std::span<const PictureLayer> layers, int w, int h,
                                     Color background, std::string& error) {
    if (!resize(w, h, error)) {
        return false;
    }
    renderer_->background = background;
    renderer_->drawLayers(layers);
    SDL_RenderFlush(sdl_);
    return true;
}

bool OffscreenRenderer::encodePng(std::string& png, std::string& error) const {
    if (!surface_) {
        error = "nothing drawn yet";
        return false;
    }
    return glyph::encodePng(surface_, png, error);
}

bool OffscreenRenderer::writePng(const std::string& path, std::string& error) const {
    if (!surface_) {
        error = "nothing drawn yet";
        return false;
    }
    return savePng(surface_, path, error);
}

Rgba OffscreenRenderer::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
        return {};
    }
    // Rows lie `pitch` bytes apart, which can be more than w * 4, so the row is found in bytes and
    // only then indexed as 32-bit pixels: pixel (3, 2) starts at byte 2 * pitch + 12.
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
    Rgba out;
    SDL_GetRGBA(v, surface_->format, &out.r, &out.g, &out.b, &out.a);
    return out;
}

int OffscreenRenderer::width() const {
    return surface_ ? surface_->w : 0;
}
int OffscreenRenderer::height() const {
    return surface_ ? surface_->h : 0;
}

bool renderPng(const World& world, int w, int h, const std::string& assetsDir,
               const std::string& path, std::string& error) {
    // The log only hears about missing pictures; a throwaway one keeps `world` untouched.
    Log log;
    log.setSink(Log::stderrSink(LogLevel::Error));
    OffscreenRenderer r(assetsDir, log);
    r.setExactAtOnce(true);
    return r.renderPng(world, w, h, path, error);
}

HeadlessHooks::Screenshot offscreenScreenshot(World& world, int w, int h, std::string assetsDir) {
    // Shared by the returned lambda and its copies, so the surface is reused from one screenshot
    // to the next. `world` is held by reference and must outlive them.
    auto renderer = std::make_shared<OffscreenRenderer>(std::move(assetsDir), world.log());
    renderer->setExactAtOnce(true); // screenshots are far apart: each size is new
    return [renderer, &world, w, h](const std::string& path, std::string& error) {
        if (!renderer->renderPng(world, w, h, path, error)) {
            return false;
        }
        world.log().info("screenshot " + path);
        return true;
    };
}

} // namespace glyph

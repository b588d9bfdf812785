#pragma once

#include "platform/headless/HeadlessHooks.h"
#include "platform/services/PictureService.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;

namespace glyph {

class Log;
class Renderer;
class World;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// Draws a world with SDL's software renderer into a memory surface: no window, no video
// driver, and the same pixels on every machine. Keeps its textures between drawings.
class OffscreenRenderer {
public:
    OffscreenRenderer(std::string assetsDir, Log& log);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Draws the world at w × h pixels; false with `error` when that cannot be done.
    bool render(const World& world, int w, int h, std::string& error);
    // Draws only `layers` at w × h on `background`.
    bool renderLayers(std::span<const PictureLayer> layers, int w, int h, Color background,
                      std::string& error);
    // Writes the last drawing as a PNG, or makes one in memory.
    bool writePng(const std::string& path, std::string& error) const;
    bool encodePng(std::string& png, std::string& error) const;
    bool renderPng(const World& world, int w, int h, const std::string& path, std::string& error) {
        return render(world, w, h, error) && writePng(path, error);
    }

    // A pixel of the last drawing, (0, 0) the top-left corner as in the PNG.
    Rgba pixel(int x, int y) const;
    int width() const;
    int height() const;
    // Null until the first render.
    Renderer* renderer() { return renderer_.get(); }
    // One-off drawings (screenshots) rasterise every picture at its exact size at once;
    // off (the default), sizes that change from frame to frame wait as the window's do
    // (PictureCache::turned).
    void setExactAtOnce(bool on);
    // Draws on the calling thread alone (the browser build has no other).
    void setSingleThreaded(bool on);

private:
    bool resize(int w, int h, std::string& error);
    void release();
    void applyThreads();

    std::string assetsDir_;
    Log& log_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool exactAtOnce_ = false;
    bool singleThreaded_ = false;
};

// One drawing of `world` at w × h written to `path`.
bool renderPng(const World& world, int w, int h, const std::string& assetsDir,
               const std::string& path, std::string& error);

// The headless runner's screenshot verb: each call draws the world at w × h with one
// renderer kept for the whole run and logs the file it wrote; a failure is returned.
HeadlessHooks::Screenshot offscreenScreenshot(World& world, int w, int h, std::string assetsDir);

} // namespace glyph

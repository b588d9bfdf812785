#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

namespace glyph {

class Log;

// Which SDL renderer a window draws with. SDL's accelerated renderer is the fast one on a
// GPU; on a machine without one it is OpenGL on a software rasteriser (Mesa's llvmpipe,
// softpipe, swrast), several times slower than the game's own software path, which copies
// its pictures straight into the window's pixels.
struct RendererChoice {
    // Whether an OpenGL renderer string names a rasteriser that runs on the CPU.
    static bool softwareRasteriser(std::string_view glRenderer);
    // Whether to give up the accelerated renderer `rendererName` (as SDL names it, with its
    // SDL_RENDERER_SOFTWARE flag and, for an OpenGL one, the GL renderer string) for SDL's
    // software renderer. A renderer the player picked by name (SDL_RENDER_DRIVER) is kept.
    static bool useSoftware(std::string_view rendererName, bool softwareFlag,
                            std::string_view glRenderer, bool pickedByName);

    // The window's renderer: the accelerated one with vsync unless useSoftware() says
    // otherwise, else SDL's software renderer; null with SDL's error when there is none.
    // The choice and why go to `log` as one info line.
    static SDL_Renderer* create(SDL_Window* window, Log& log);
    // The GL_RENDERER string of the renderer's context, current once it was created; empty
    // for a renderer that is not OpenGL.
    static std::string glRendererOf(SDL_Renderer* renderer);
};

} // namespace glyph

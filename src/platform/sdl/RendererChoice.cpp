/*
 * Tries the accelerated renderer first, because the OpenGL behind it can only be asked for its
 * name once a context exists, then keeps it or swaps it for SDL's software one. create() runs the
 * steps: glRendererOf() reads the driver's string, pickedByName() the player's hint, and
 * useSoftware() decides from those values alone, without calling SDL.
 */
#include "platform/sdl/RendererChoice.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace glyph {

namespace {

constexpr unsigned kGlRenderer = 0x1F01; // GL_RENDERER

// Matches inside longer text too, whatever the case: "llvmpipe" is found in "LLVMPIPE (LLVM
// 15.0.6, 256 bits)".
bool containsWord(std::string_view text, std::string_view word) {
    const auto it =
        std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
            // std::tolower is undefined for negative values, which a plain char above 127 can be,
            // hence the casts.
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
        });
    return it != text.end();
}

// SDL reads this hint from the environment as well; an empty value counts as no choice.
bool pickedByName() {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return hint && *hint;
}

} // namespace

bool RendererChoice::softwareRasteriser(std::string_view glRenderer) {
    // Mesa's three ("llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer"
    // of swrast), Google's SwiftShader, Windows' own GL 1.1 and Apple's fallback.
    constexpr std::array<std::string_view, 7> kNames{"llvmpipe",
                                                     "softpipe",
                                                     "swrast",
                                                     "software rasterizer",
                                                     "swiftshader",
                                                     "gdi generic",
                                                     "apple software renderer"};
    // An empty string matches no name, so a renderer that is not OpenGL is kept.
    return std::any_of(kNames.begin(), kNames.end(),
                       [&](std::string_view name) { return containsWord(glRenderer, name); });
}

bool RendererChoice::useSoftware(std::string_view rendererName, bool softwareFlag,
                                 std::string_view glRenderer, bool pickedByName) {
    if (pickedByName || softwareFlag || rendererName == "software") {
        return false; // already software, or what the player asked for
    }
    return softwareRasteriser(glRenderer);
}

std::string RendererChoice::glRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // rfind from position 0 tests only the start, so "opengl" and "opengles2" pass and "direct3d"
    // does not.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string_view(info.name).rfind("opengl", 0) != 0) {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    // Copied, because create() still logs the text after destroying the renderer whose context
    // supplied it.
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

SDL_Renderer* RendererChoice::create(SDL_Window* window, Log& log) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        const std::string name = info.name ? info.name : "";
        const std::string gl = glRendererOf(renderer);
        if (!useSoftware(name, (info.flags & SDL_RENDERER_SOFTWARE) != 0, gl, pickedByName())) {
            log.info("drawing with SDL's " + name + " renderer" + (gl.empty() ? "" : " on " + gl));
            return renderer;
        }
        // SDL allows a window one renderer at a time, so this one must go before the next is made.
        SDL_DestroyRenderer(renderer);
        // The window's pixels go to the screen as they are: through a texture they would
        // pass the same rasteriser again.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer) {
            log.info("drawing in software: OpenGL would run on the processor (" + gl + ")");
            return renderer;
        }
        // The hint would outlast the failed attempt, so it is put back before the accelerated
        // renderer is made again.
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (renderer) {
            log.info("drawing with SDL's " + name + " renderer on " + gl +
                     ": the software one cannot be made");
            return renderer;
        }
    }
    // Reached when no attempt above left a renderer; if this fails too, null is returned and
    // nothing is logged.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer) {
        log.info("drawing in software: no accelerated renderer");
    }
    return renderer;
}

} // namespace glyph

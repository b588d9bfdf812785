/*
 * Answers the game's questions about screen, time and languages by asking SDL or the system at
 * each call, with nothing cached. Vibration alone is settled in the constructor, which picks
 * either the browser's function or one SDL haptic device, and later calls follow that choice.
 * Failures to vibrate or open a page are logged and the game goes on.
 */
#include "platform/sdl/SdlDevice.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <ctime>
#include <string>

namespace glyph {

namespace {

// Prefers the renderer's output size and falls back to the window's size in pixels when there is
// no renderer or it cannot tell. Without a window both stay 0.
void drawableSize(SDL_Window* window, int& w, int& h) {
    w = h = 0;
    if (!window) {
        return;
    }
    if (SDL_Renderer* r = SDL_GetRenderer(window); r && SDL_GetRendererOutputSize(r, &w, &h) == 0) {
        return;
    }
    SDL_GetWindowSizeInPixels(window, &w, &h);
}

} // namespace

SdlDevice::SdlDevice(SDL_Window* window, Log& log, BrowserVibrate browser)
    : window_(window), log_(log), browser_(browser) {
    if (browser_) {
        browserCan_ = browser_(0);
        return;
    }
    // No haptic subsystem, or no device with a rumble: the game simply does not vibrate.
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        return;
    }
    // Stops at the first device that opens and can rumble. Others are closed again, so haptic_ is
    // either null or ready to play.
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        haptic_ = SDL_HapticOpen(i);
        if (haptic_ && (SDL_HapticRumbleSupported(haptic_) != SDL_TRUE ||
                        SDL_HapticRumbleInit(haptic_) != 0)) {
            SDL_HapticClose(haptic_);
            haptic_ = nullptr;
        }
    }
}

SdlDevice::~SdlDevice() {
    if (haptic_) {
        SDL_HapticClose(haptic_);
    }
    if (!browser_) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
}

bool SdlDevice::canVibrate() const {
    return browser_ ? browserCan_ : haptic_ != nullptr;
}

void SdlDevice::vibrate(int milliseconds, float strength) {
    if (milliseconds <= 0) {
        return;
    }
    // The browser's pulse has a length only, so strength is dropped on this path.
    if (browser_) {
        if (browserCan_) {
            browser_(milliseconds);
        }
        return;
    }
    if (haptic_ && SDL_HapticRumblePlay(haptic_, std::clamp(strength, 0.0f, 1.0f),
                                        static_cast<Uint32>(milliseconds)) != 0) {
        log_.warning(std::string("cannot vibrate: ") + SDL_GetError());
    }
}

int SdlDevice::screenWidth() const {
    int w, h;
    drawableSize(window_, w, h);
    return w;
}

int SdlDevice::screenHeight() const {
    int w, h;
    drawableSize(window_, w, h);
    return h;
}

float SdlDevice::dpi() const {
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    float ddpi = 0;
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
        return ddpi;
    }
    return kFallbackDpi;
}

void SdlDevice::openUrl(std::string_view url) {
    // A string_view need not end in a NUL, which SDL needs, hence the copy.
    const std::string u(url);
    if (SDL_OpenURL(u.c_str()) != 0) {
        log_.warning("cannot open " + u + ": " + SDL_GetError());
    }
}

LocalDateTime SdlDevice::localNow() const {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // The C library counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::vector<std::string> SdlDevice::preferredLanguages() const {
    std::vector<std::string> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    // The list ends at an entry without a language; a null list skips the loop and gives an empty
    // result.
    for (const SDL_Locale* l = locales; l && l->language; ++l) {
        std::string code = l->language;
        if (l->country) {
            code += '_';
            code += l->country;
        }
        out.push_back(std::move(code));
    }
    SDL_free(locales);
    return out;
}

} // namespace glyph

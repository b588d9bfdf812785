#pragma once

#include "platform/services/Device.h"

#include <SDL.h>

namespace glyph {

class Log;

// The desktop as the game's device: the window's drawable size, the display's density,
// the browser through SDL_OpenURL, quitting through the window's loop, vibration through
// SDL's haptic rumble where a device has one (a phone's motor, a controller) or through the
// page's vibration in the browser build.
class SdlDevice : public Device {
public:
    static constexpr float kFallbackDpi = 96.0f;
    // The browser's vibration: true when the page can vibrate (asked with 0 ms), pulses
    // otherwise. Set by the browser build's entry.
    using BrowserVibrate = bool (*)(int milliseconds);

    SdlDevice(SDL_Window* window, Log& log, BrowserVibrate browser = nullptr);
    ~SdlDevice() override;
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

    int screenWidth() const override;
    int screenHeight() const override;
    float dpi() const override;
    void openUrl(std::string_view url) override;
    void requestQuit() override { quitAsked_ = true; }
    LocalDateTime localNow() const override;
    // SDL 2 reports no safe area on the desktop; a bug report can set a phone's.
    Insets safeInsets() const override { return insets_; }
    void setSafeInsets(Insets insets) { insets_ = insets; }
    // SDL's preferred locales ("de" with "DE" becomes "de_DE").
    std::vector<std::string> preferredLanguages() const override;
    bool canVibrate() const override;
    void vibrate(int milliseconds, float strength) override;

    // The loop carries out a quit asked for during a frame once the frame is over.
    bool quitAsked() const { return quitAsked_; }

private:
    SDL_Window* window_;
    Log& log_;
    bool quitAsked_ = false;
    Insets insets_;
    BrowserVibrate browser_ = nullptr;
    bool browserCan_ = false;
    SDL_Haptic* haptic_ = nullptr; // the first haptic device with a rumble, opened at start
};

} // namespace glyph

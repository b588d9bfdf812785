#pragma once

#include "platform/core/Vec.h"
#include "platform/services/LocalDateTime.h"
#include "platform/services/Random.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// The device and the app around the game: screen, version, browser, quitting, random
// numbers and the local clock.
class Device {
public:
    virtual ~Device() = default;

    virtual int screenWidth() const = 0; // pixels
    virtual int screenHeight() const = 0;
    virtual float dpi() const = 0;
    // The main camera's width / height.
    virtual float cameraAspect() const {
        return screenHeight() > 0 ? static_cast<float>(screenWidth()) / screenHeight() : 1.0f;
    }
    // The screen's safe-area insets in pixels (notches, rounded corners, system bars). A
    // desktop window has none; a phone's platform layer reports its own.
    virtual Insets safeInsets() const { return {}; }
    // The player's languages, most wanted first, as the system gives them: a language code
    // and an optional country, "de", "pt_BR", "en_US". None where the system says nothing.
    virtual std::vector<std::string> preferredLanguages() const { return {}; }
    // The installed build's version name, "0.1.0".
    virtual std::string appVersion() const;
    // Opens a web address in the device's browser.
    virtual void openUrl(std::string_view url) = 0;
    // Asks the app to quit after the current frame.
    virtual void requestQuit() = 0;
    virtual LocalDateTime localNow() const = 0;
    // Whether the device can vibrate at all (a phone's motor, a browser's vibration, a
    // rumbling controller).
    virtual bool canVibrate() const { return false; }
    // One pulse of `milliseconds` at `strength` (0 to 1, where the device can vary it).
    // Nothing on a device without a vibrator.
    virtual void vibrate(int milliseconds, float strength) {
        (void)milliseconds;
        (void)strength;
    }

    // Random numbers from one seedable source (see Random).
    void seedRandom(std::uint64_t seed) { random_.seed(seed); }
    int randomInt(int first, int secondExclusive) {
        return random_.randomInt(first, secondExclusive);
    }
    float randomFloat01() { return random_.randomFloat01(); }
    Random& random() { return random_; }

private:
    Random random_;
};

} // namespace glyph

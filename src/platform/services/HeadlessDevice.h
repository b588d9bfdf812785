#pragma once

#include "platform/services/Device.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

struct Time;

// A device with no screen or browser: sizes are settings, opened addresses are recorded,
// the clock starts at a set date and time and runs with the world's real time.
class HeadlessDevice : public Device {
public:
    static constexpr LocalDateTime kDefaultStart{2026, 1, 1, 9, 0, 0};

    explicit HeadlessDevice(const Time& time) : time_(time) {}

    void setScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    void setDpi(float dpi) { dpi_ = dpi; }
    // Overrides width / height.
    void setCameraAspect(float aspect) { aspect_ = aspect; }
    // As a phone reports them, in pixels; the canvas takes them at its next layout.
    void setSafeInsets(Insets insets) { insets_ = insets; }
    // As the system would list them ("de_DE", "fr"); none by default, so the game speaks
    // English unless a run says otherwise.
    void setPreferredLanguages(std::vector<std::string> languages) {
        languages_ = std::move(languages);
    }
    // Local time when the world's real time was 0.
    void setStartDateTime(LocalDateTime start) { start_ = start; }
    // Called on requestQuit (the runner raises the world's quit there).
    void setQuitHandler(std::function<void()> handler) { onQuit_ = std::move(handler); }

    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    float dpi() const override { return dpi_; }
    float cameraAspect() const override;
    Insets safeInsets() const override { return insets_; }
    std::vector<std::string> preferredLanguages() const override { return languages_; }
    void openUrl(std::string_view url) override { urls_.emplace_back(url); }
    void requestQuit() override;
    LocalDateTime localNow() const override;

    // One vibration asked for: when (the unscaled clock), how long and how strong.
    struct Pulse {
        double t = 0;
        int milliseconds = 0;
        float strength = 0;
    };
    // A phone with a vibrator by default; off, pulses are not recorded.
    void setCanVibrate(bool can) { canVibrate_ = can; }
    bool canVibrate() const override { return canVibrate_; }
    void vibrate(int milliseconds, float strength) override;
    const std::vector<Pulse>& vibrations() const { return pulses_; }

    const std::vector<std::string>& openedUrls() const { return urls_; }
    bool quitRequested() const { return quitRequests_ > 0; }
    int quitRequests() const { return quitRequests_; }

private:
    const Time& time_;
    int width_ = 1080;
    int height_ = 1920;
    float dpi_ = 440.0f;
    std::optional<float> aspect_;
    Insets insets_;
    std::vector<std::string> languages_;
    LocalDateTime start_ = kDefaultStart;
    std::function<void()> onQuit_;
    std::vector<std::string> urls_;
    int quitRequests_ = 0;
    bool canVibrate_ = true;
    std::vector<Pulse> pulses_;
};

} // namespace glyph

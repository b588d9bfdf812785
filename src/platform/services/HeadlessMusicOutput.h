#pragma once

#include "platform/services/MusicOutput.h"

#include <map>
#include <string>

namespace glyph {

struct Time;
class SoundJournal;

// Music without a speaker. A clip "plays" for its length in real (unscaled) time, as a
// real output would while the game's time is stopped; then isPlaying turns false.
// Starts and stops go to the journal with the game time.
class HeadlessMusicOutput : public MusicOutput {
public:
    static constexpr double kDefaultClipLength = 60.0;

    HeadlessMusicOutput(const Time& time, SoundJournal& journal) : time_(time), journal_(journal) {}

    // Length in seconds of a clip; clips not named here last kDefaultClipLength.
    void setClipLength(std::string clip, double seconds);
    double clipLength(std::string_view clip) const;

    void setClip(std::string_view clip) override;
    const std::string& clip() const override { return clip_; }
    void play() override;
    void stop() override;
    bool isPlaying() const override;
    float volume() const override { return volume_; }
    void setVolume(float volume) override;

private:
    const Time& time_;
    SoundJournal& journal_;
    std::map<std::string, double, std::less<>> lengths_;
    std::string clip_;
    bool playing_ = false;
    double startedAt_ = 0; // real time
    double length_ = 0;
    float volume_ = 1.0f;
};

} // namespace glyph

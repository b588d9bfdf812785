/*
 * Simulates a music player by arithmetic on the real clock: play notes the start and the clip's
 * length, and isPlaying compares the elapsed time with them, so nothing has to run per frame. A
 * clip that runs out by itself leaves no stop entry in the journal.
 */
#include "platform/services/HeadlessMusicOutput.h"

#include "platform/core/Time.h"
#include "platform/services/SoundJournal.h"

#include <algorithm>

namespace glyph {

void HeadlessMusicOutput::setClipLength(std::string clip, double seconds) {
    lengths_[std::move(clip)] = std::max(0.0, seconds);
}

double HeadlessMusicOutput::clipLength(std::string_view clip) const {
    const auto it = lengths_.find(clip);
    return it != lengths_.end() ? it->second : kDefaultClipLength;
}

void HeadlessMusicOutput::setClip(std::string_view clip) {
    if (clip == clip_) {
        return;
    }
    if (isPlaying()) {
        journal_.add(time_.gameTime, clip_, "stop");
    }
    playing_ = false;
    clip_ = clip;
}

void HeadlessMusicOutput::play() {
    if (clip_.empty()) {
        return; // nothing to play
    }
    playing_ = true;
    startedAt_ = time_.realTime;
    // Read once here, so a later setClipLength does not change a clip already playing.
    length_ = clipLength(clip_);
    journal_.add(time_.gameTime, clip_, "music");
}

void HeadlessMusicOutput::stop() {
    if (isPlaying()) {
        journal_.add(time_.gameTime, clip_, "stop");
    }
    playing_ = false;
}

bool HeadlessMusicOutput::isPlaying() const {
    // Strictly less, so a clip of length 0 is never playing.
    return playing_ && time_.realTime - startedAt_ < length_;
}

void HeadlessMusicOutput::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

} // namespace glyph

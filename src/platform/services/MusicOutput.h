#pragma once

#include <string>
#include <string_view>

namespace glyph {

// The background music output: one current clip, a volume and a playing flag. A clip
// plays once and then stops by itself; isPlaying turns false when it ends.
class MusicOutput {
public:
    virtual ~MusicOutput() = default;
    // Makes `clip` current. Another clip than the current one stops what was playing; the
    // new one does not start.
    virtual void setClip(std::string_view clip) = 0;
    virtual const std::string& clip() const = 0;
    // Plays the current clip from its start (again, if it was playing).
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual float volume() const = 0;
    // Clamped to 0..1.
    virtual void setVolume(float volume) = 0;
};

} // namespace glyph

#pragma once

#include <string_view>

namespace glyph {

// Where short sound effects play. Each play is mixed over whatever is still sounding.
class EffectsOutput {
public:
    virtual ~EffectsOutput() = default;
    // Plays the clip of that name once; `volume` 0..1.
    virtual void playOnce(std::string_view clip, float volume = 1.0f) = 0;
    // The game names, at start-up, a clip it will play. An output that plays files reports a
    // missing one now, once, rather than at its first play.
    virtual void expect(std::string_view /*clip*/) {}
};

} // namespace glyph

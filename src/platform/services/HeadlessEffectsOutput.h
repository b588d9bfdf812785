#pragma once

#include "platform/services/EffectsOutput.h"

namespace glyph {

struct Time;
class SoundJournal;

// Effects without a speaker: each play is written to the journal with the game time.
class HeadlessEffectsOutput : public EffectsOutput {
public:
    HeadlessEffectsOutput(const Time& time, SoundJournal& journal)
        : time_(time), journal_(journal) {}

    void playOnce(std::string_view clip, float volume = 1.0f) override;

private:
    const Time& time_;
    SoundJournal& journal_;
};

} // namespace glyph

#pragma once

namespace glyph {

// The player's two sound switches as the audio manager reads them. The progress store
// answers from the live record; the audio manager asks again on every call, so a switch
// flipped in the settings takes effect at the next effect or music request.
class SoundSettings {
public:
    virtual ~SoundSettings() = default;
    virtual bool IsSound() const = 0;
    virtual bool IsMusic() const = 0;
};

// Both switches on: what the audio manager reads until a progress store plugs in.
class SoundSettingsAllOn final : public SoundSettings {
public:
    bool IsSound() const override { return true; }
    bool IsMusic() const override { return true; }
};

} // namespace glyph

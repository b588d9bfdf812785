#pragma once

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"
#include "platform/services/Random.h"
#include "platform/tween/TweenHandle.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class EffectsOutput;
class MusicOutput;
class SoundSettings;

// Plays the game's effects by name and keeps the background music going as one endless,
// shuffled run of the tracks, under the player's sound and music switches. One per app run:
// a second one destroys its own node at creation.
class AudioManager : public Component, public SingleInstance<AudioManager> {
public:
    static constexpr float kFadeSeconds = 0.3f;
    // Draws for a track other than the one that just ended, before the same one plays again.
    static constexpr int kShuffleDraws = 5;

    AudioManager();

    // Effect clip names; a request matches one without regard to letter case.
    std::vector<std::string> sounds;
    // Music track names; at least one for any music to play.
    std::vector<std::string> bgm;
    // The outputs; when left null, the world's own are taken at creation.
    EffectsOutput* fxAudioSource = nullptr;
    MusicOutput* BGAudioSource = nullptr;

    int curBgmIndex = 0;
    // Music is wanted: while true, a track that ends is followed by another.
    bool isPlayBgm = false;

    // Where the two switches are read (not owned; it must outlive this component). Null
    // means there is no player record: effects then always play and the first frame leaves
    // the music off. Until set, both switches read as on.
    void setSettings(const SoundSettings* settings) { settings_ = settings; }
    const SoundSettings* settings() const { return settings_; }

    // Plays the effect of that name once, over whatever is still sounding.
    void Play(std::string_view sound);
    // true: music on (fading in); false: music off (fading out, then stopped).
    void PlayBgMusic(bool _isPlayBgm);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    int drawTrack();
    void fadeTo(float volume, bool stopAtEnd);

    const SoundSettings* settings_;
    TweenHandle fade_{};
    Random random_; // only when the world has no device
};

} // namespace glyph

#include "player/AudioManager.h"

#include "platform/core/World.h"
#include "platform/services/Device.h"
#include "platform/services/EffectsOutput.h"
#include "platform/services/MusicOutput.h"
#include "platform/services/Services.h"
#include "platform/tween/TweenManager.h"
#include "player/SoundSettings.h"

#include <string>

namespace glyph {

namespace {

const SoundSettingsAllOn kAllOn;

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Clip names are plain ASCII; comparing letter by letter keeps a play free of copies.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

AudioManager::AudioManager() : settings_(&kAllOn) {}

void AudioManager::onCreate() {
    if (!claimInstance()) {
        return;
    }
    Services& services = world().services();
    if (!fxAudioSource) {
        fxAudioSource = services.effects;
    }
    if (!BGAudioSource) {
        BGAudioSource = services.music;
    }
}

void AudioManager::onStart() {
    if (isDuplicate() || !BGAudioSource || bgm.empty()) {
        return; // no track to choose: the music stays off
    }
    curBgmIndex = drawTrack();
    BGAudioSource->setClip(bgm[static_cast<std::size_t>(curBgmIndex)]);
    if (settings_) {
        PlayBgMusic(settings_->IsMusic());
    }
}

void AudioManager::onUpdate() {
    if (!isPlayBgm || !BGAudioSource || BGAudioSource->isPlaying() || bgm.empty()) {
        return;
    }
    // The track ended: another one, unless the draws keep landing on the same.
    int index = curBgmIndex;
    for (int draw = 0; draw < kShuffleDraws; ++draw) {
        index = drawTrack();
        if (index != curBgmIndex) {
            break;
        }
    }
    curBgmIndex = index;
    BGAudioSource->setClip(bgm[static_cast<std::size_t>(index)]);
    BGAudioSource->play();
}

void AudioManager::onDestroy() {
    world().tweens().kill(fade_);
    fade_ = {};
    releaseInstance();
}

void AudioManager::Play(std::string_view sound) {
    if (settings_ && !settings_->IsSound()) {
        return;
    }
    for (const std::string& clip : sounds) {
        if (sameName(clip, sound)) {
            if (fxAudioSource) {
                fxAudioSource->playOnce(clip, 1.0f);
            }
            return;
        }
    }
    world().log().warning("Sound: " + std::string(sound) + " not found!");
}

void AudioManager::PlayBgMusic(bool _isPlayBgm) {
    if (!BGAudioSource) {
        return;
    }
    if (_isPlayBgm) {
        if ((settings_ && !settings_->IsMusic()) || bgm.empty()) {
            return;
        }
        const bool playing = BGAudioSource->isPlaying();
        if (playing && isPlayBgm) {
            return; // already on
        }
        // Playing while not wanted is a fade-out still running: turn it round where the
        // track is, rather than let it silence the music that was just asked for.
        world().tweens().kill(fade_);
        if (!playing) {
            BGAudioSource->play();
        }
        fadeTo(1.0f, false);
        isPlayBgm = true;
        return;
    }
    if (!BGAudioSource->isPlaying()) {
        // A track that ended this very frame would otherwise be followed by the next.
        isPlayBgm = false;
        return;
    }
    world().tweens().kill(fade_);
    fadeTo(0.0f, true);
    isPlayBgm = false;
}

int AudioManager::drawTrack() {
    const int n = static_cast<int>(bgm.size());
    Device* device = world().services().device;
    return device ? device->randomInt(0, n) : random_.randomInt(0, n);
}

void AudioManager::fadeTo(float volume, bool stopAtEnd) {
    MusicOutput* out = BGAudioSource;
    Tween fade = world()
                     .tweens()
                     .floatTo(
                         node().handle(), [out] { return out->volume(); },
                         [out](float v) { out->setVolume(v); }, volume, kFadeSeconds)
                     .realTime();
    if (stopAtEnd) {
        fade.onComplete([out] { out->stop(); });
    }
    fade_ = fade.handle();
}

} // namespace glyph

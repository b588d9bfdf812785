#pragma once

#include "platform/services/EffectsOutput.h"
#include "platform/services/MusicOutput.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace glyph {

class Log;
struct MixerLibrary;
struct Time;

// The sound device through SDL_mixer, and the two outputs the game plays through.
//
// Effects are every file under <assets>/Sounds, loaded at start (or soon after) and played on a
// pool of channels so they overlap; music clips are files under <assets>/Music (then Sounds),
// loaded when made current. Names match without regard to letter case.
//
// SDL's audio is started only when a device can open: where the sound system has none,
// nothing of it starts (its hot-plug watch would hold up the exit), everything is silent
// after one warning line, and music still "plays" for the clip's length so the game's
// playlist moves on as it would. SDL_mixer itself is loaded only then (MixerLibrary.h);
// where it or one of its functions is missing, the same: silence after one warning line.
class SdlAudio {
public:
    static constexpr int kChannels = 16;
    static constexpr int kRate = 44100;
    static constexpr const char* kMixerFile = "libSDL2_mixer-2.0.so.0";

    // Whether a sound device may open, and why not when it cannot. ALSA reads its whole
    // configuration to answer, so a caller with other work to do may ask on a thread first.
    struct DeviceCheck {
        bool mayOpen = true;
        std::string why;
    };
    static DeviceCheck checkDevice();

    // When the effects' files are decoded: all in the constructor, or one at a time by
    // loadWaitingEffect() (a page's start does not wait for them), each one also as it is
    // first played.
    enum class EffectsLoad { AtStart, Later };

    // `mixerFile`: the SDL_mixer library to load. `checked`: checkDevice()'s answer, when
    // asked already.
    SdlAudio(std::string assetsDir, Log& log, const Time& time,
             const std::string& mixerFile = kMixerFile,
             std::optional<DeviceCheck> checked = std::nullopt,
             EffectsLoad effectsLoad = EffectsLoad::AtStart);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool hasDevice() const { return mix_ != nullptr; }
    EffectsOutput& effects();
    MusicOutput& music();

    // Decodes one effect still waiting (EffectsLoad::Later); false once none is.
    bool loadWaitingEffect();

    // Lower-case effect names that were loaded or wait to be (or found, without a device).
    std::set<std::string> effectNames() const;

private:
    class Effects;
    class Music;

    std::string assetsDir_;
    Log& log_;
    const MixerLibrary* mix_ = nullptr; // loaded and its device open
    bool sdlAudioStarted_ = false;
    std::unique_ptr<Effects> effects_;
    std::unique_ptr<Music> music_;
};

} // namespace glyph

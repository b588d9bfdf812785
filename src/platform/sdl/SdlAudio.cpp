#include "platform/sdl/SdlAudio.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdl/MixerLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace glyph {

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtensions[] = {".wav", ".ogg", ".flac", ".mp3"};
constexpr double kUnknownLength = 60.0;

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isSoundFile(const fs::path& p) {
    const std::string ext = lower(p.extension().string());
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](const char* e) { return ext == e; });
}

// Sound files of a folder by lower-case stem.
std::map<std::string, fs::path> soundFiles(const fs::path& dir) {
    std::map<std::string, fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && isSoundFile(it->path())) {
            out.emplace(lower(it->path().stem().string()), it->path());
        }
    }
    return out;
}

int mixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// Length of a WAV file from its header, without decoding it.
double wavLength(const fs::path& path) {
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.string().c_str(), &format, &buffer, &bytes)) {
        return kUnknownLength;
    }
    SDL_FreeWAV(buffer);
    const int frameBytes = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
    return frameBytes > 0 && format.freq > 0 ? static_cast<double>(bytes) / frameBytes / format.freq
                                             : kUnknownLength;
}

// Length of an Ogg Vorbis file without decoding it: the granule position of its last page
// counts the samples, the identification header on the first page gives the rate.
double oggLength(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> head(128);
    if (!f.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()))) {
        return kUnknownLength;
    }
    auto le = [](const unsigned char* p, int bytes) {
        std::uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            v = v << 8 | p[i];
        }
        return v;
    };
    const std::size_t body = 27 + std::size_t(head[26]); // after the segment table
    if (std::memcmp(head.data(), "OggS", 4) != 0 || body + 16 > head.size() ||
        std::memcmp(head.data() + body, "\x01vorbis", 7) != 0) {
        return kUnknownLength;
    }
    const auto rate = le(head.data() + body + 12, 4);
    // A page is at most 64 KiB, so the last one starts within that much of the end.
    f.seekg(0, std::ios::end);
    const auto size = static_cast<std::streamoff>(f.tellg());
    const std::streamoff tail = std::min<std::streamoff>(size, 65536 + 27);
    std::vector<unsigned char> end(static_cast<std::size_t>(tail));
    f.seekg(size - tail);
    if (rate == 0 || !f.read(reinterpret_cast<char*>(end.data()), tail)) {
        return kUnknownLength;
    }
    for (std::size_t at = end.size() - 26; at-- > 0;) {
        if (std::memcmp(end.data() + at, "OggS", 4) == 0) {
            const auto granule = le(end.data() + at + 6, 8);
            return granule == ~std::uint64_t{0} ? kUnknownLength : double(granule) / double(rate);
        }
    }
    return kUnknownLength;
}

double clipLength(const fs::path& path) {
    const std::string ext = lower(path.extension().string());
    return ext == ".wav" ? wavLength(path) : ext == ".ogg" ? oggLength(path) : kUnknownLength;
}

// ALSA's library prints its own complaints on stderr when it finds no device, before we
// turn the failure into our one warning line. SDL loads the same library, so a quiet
// error handler set here is the one it uses. No library, nothing to quiet or to ask.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

struct Alsa {
    int (*open)(void** pcm, const char* name, int stream, int mode) = nullptr;
    int (*close)(void* pcm) = nullptr;
    const char* (*strerror)(int error) = nullptr;
};

const Alsa& alsa() {
    static const Alsa library = [] {
        Alsa a;
        // Kept loaded, or the quiet handler would go with it.
        void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!lib) {
            return a;
        }
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (auto* set =
                reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"))) {
            set(&quietAlsaError);
        }
        a.open = reinterpret_cast<decltype(a.open)>(dlsym(lib, "snd_pcm_open"));
        a.close = reinterpret_cast<decltype(a.close)>(dlsym(lib, "snd_pcm_close"));
        a.strerror = reinterpret_cast<decltype(a.strerror)>(dlsym(lib, "snd_strerror"));
        if (!a.open || !a.close || !a.strerror) {
            a = {};
        }
        return a;
    }();
    return library;
}

bool soundServerRunning() {
    if (SDL_getenv("PULSE_SERVER")) {
        return true;
    }
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    const std::string dir =
        runtime && *runtime ? std::string(runtime) : "/run/user/" + std::to_string(::getuid());
    for (const std::string& socket :
         {dir + "/pulse/native", dir + "/pipewire-0", std::string("/run/pulse/native")}) {
        if (::access(socket.c_str(), F_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Whether a sound device may open. SDL's audio, once started, watches for devices coming
// and going on a thread that stops only at its own pace, up to a tenth of a second at the
// exit; so where no device can open it is not started at all. Without a sound server SDL
// plays through ALSA, which can be asked first for the very device SDL would open; any
// other driver asked for by name, or a running server, is left to SDL to try.
bool soundDeviceMayOpen(std::string& why) {
#ifdef __EMSCRIPTEN__
    (void)why;
    return true; // a page plays through the browser's Web Audio, which SDL asks itself
#endif
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    const bool named = driver && *driver;
    if (named && SDL_strcasecmp(driver, "alsa") != 0) {
        return true;
    }
    if (!named && soundServerRunning()) {
        return true;
    }
    const Alsa& a = alsa();
    if (!a.open) {
        return true;
    }
    const char* device = SDL_getenv("AUDIODEV");
    if (!device || !*device) {
        device = "default";
    }
    constexpr int kPlayback = 0, kNonBlocking = 1; // SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK
    void* pcm = nullptr;
    const int rc = a.open(&pcm, device, kPlayback, kNonBlocking);
    if (rc < 0) {
        why = std::string("ALSA: cannot open ") + device + ": " + a.strerror(rc);
        return false;
    }
    a.close(pcm);
    return true;
}

} // namespace

class SdlAudio::Effects : public EffectsOutput {
public:
    Effects(std::map<std::string, fs::path> files, const MixerLibrary* mix, Log& log, bool later)
        : mix_(mix), log_(log) {
        for (auto& [name, path] : files) {
            if (later && mix_) {
                waiting_.emplace(name, std::move(path));
            } else {
                load(name, path);
            }
        }
    }
    // Decodes one file still waiting; false once none is.
    bool loadOne() {
        if (waiting_.empty()) {
            return false;
        }
        auto node = waiting_.extract(waiting_.begin());
        load(node.key(), node.mapped());
        return true;
    }
    ~Effects() override {
        if (mix_) {
            mix_->HaltChannel(-1);
        }
        for (auto& [name, chunk] : chunks_) {
            if (chunk) {
                mix_->FreeChunk(chunk);
            }
        }
    }

    void expect(std::string_view clip) override {
        const std::string key = lower(clip);
        if (chunks_.find(key) == chunks_.end() && waiting_.find(key) == waiting_.end() &&
            missing_.insert(key).second) {
            log_.error("sound \"" + std::string(clip) + "\" has no file: Sounds/" +
                       std::string(clip) + ".ogg is missing; it stays silent");
        }
    }

    void playOnce(std::string_view clip, float volume) override {
        const std::string key = lower(clip);
        if (auto w = waiting_.find(key); w != waiting_.end()) {
            auto node = waiting_.extract(w); // wanted before its turn
            load(node.key(), node.mapped());
        }
        auto it = chunks_.find(key);
        if (it == chunks_.end()) {
            if (missing_.insert(key).second) {
                log_.error("sound \"" + std::string(clip) + "\" has no file under Sounds/");
            }
            return;
        }
        if (!it->second) {
            return; // no device
        }
        const int channel = mix_->PlayChannel(-1, it->second, 0);
        if (channel >= 0) {
            mix_->Volume(channel, mixVolume(volume));
        }
    }

    void load(const std::string& name, const fs::path& path) {
        Mix_Chunk* chunk = nullptr;
        if (mix_) {
            chunk = mix_->LoadWAV(path.string().c_str());
            if (!chunk) {
                log_.error("sound " + path.string() + " cannot be loaded (" + SDL_GetError() +
                           "); it stays silent");
                return;
            }
        }
        chunks_.emplace(name, chunk);
    }

    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, fs::path> waiting_; // found, not decoded yet
    std::set<std::string> missing_;
    const MixerLibrary* mix_; // null: no device
    Log& log_;
};

class SdlAudio::Music : public MusicOutput {
public:
    Music(std::string assetsDir, const MixerLibrary* mix, Log& log, const Time& time)
        : assetsDir_(std::move(assetsDir)), mix_(mix), log_(log), time_(time) {
        files_ = soundFiles(fs::path(assetsDir_) / "Music");
        for (auto& [name, path] : soundFiles(fs::path(assetsDir_) / "Sounds")) {
            files_.emplace(name, path);
        }
    }
    ~Music() override { release(); }

    void setClip(std::string_view clip) override {
        stop();
        release();
        clip_ = std::string(clip);
        auto it = files_.find(lower(clip));
        if (it == files_.end()) {
            if (!clip_.empty()) {
                log_.error("music \"" + clip_ + "\" has no file under Music/");
            }
            return;
        }
        if (mix_) {
            music_ = mix_->LoadMUS(it->second.string().c_str());
            if (!music_) {
                log_.error("music " + it->second.string() + " cannot be loaded (" + SDL_GetError() +
                           "); it stays silent");
            }
        } else {
            length_ = clipLength(it->second);
            known_ = true;
        }
    }
    const std::string& clip() const override { return clip_; }

    void play() override {
        if (music_) {
            mix_->VolumeMusic(mixVolume(volume_));
            mix_->PlayMusic(music_, 0);
        } else if (known_) {
            silentUntil_ = time_.realTime + length_;
        }
    }
    void stop() override {
        if (music_) {
            mix_->HaltMusic();
        }
        silentUntil_ = -1;
    }
    bool isPlaying() const override {
        if (music_) {
            return mix_->PlayingMusic() != 0;
        }
        return time_.realTime < silentUntil_;
    }
    float volume() const override { return volume_; }
    void setVolume(float volume) override {
        volume_ = std::clamp(volume, 0.0f, 1.0f);
        if (mix_) {
            mix_->VolumeMusic(mixVolume(volume_));
        }
    }

private:
    void release() {
        if (music_) {
            mix_->HaltMusic();
            mix_->FreeMusic(music_);
            music_ = nullptr;
        }
        known_ = false;
    }

    std::string assetsDir_;
    const MixerLibrary* mix_; // null: no device
    Log& log_;
    const Time& time_;
    std::map<std::string, fs::path> files_;
    std::string clip_;
    Mix_Music* music_ = nullptr;
    bool known_ = false; // silent mode: a file was found
    double length_ = 0;
    double silentUntil_ = -1;
    float volume_ = 1.0f;
};

SdlAudio::DeviceCheck SdlAudio::checkDevice() {
#ifndef __EMSCRIPTEN__
    alsa(); // quiet before anything of ALSA runs, whichever way SDL ends up there
#endif
    DeviceCheck check;
    check.mayOpen = soundDeviceMayOpen(check.why);
    return check;
}

SdlAudio::SdlAudio(std::string assetsDir, Log& log, const Time& time, const std::string& mixerFile,
                   std::optional<DeviceCheck> checked, EffectsLoad effectsLoad)
    : assetsDir_(std::move(assetsDir)), log_(log) {
    if (!checked) {
        checked = checkDevice();
    }
    std::string why = checked->why;
    const MixerLibrary* mix = nullptr;
    if (!checked->mayOpen) {
        log_.warning("no sound device (" + why + "); the game runs silent");
    } else if (!(mix = loadMixerLibrary(mixerFile, why))) {
        log_.warning("SDL_mixer cannot be loaded (" + why + "); the game runs silent");
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.warning(std::string("no sound device (") + SDL_GetError() + "); the game runs silent");
    } else {
        sdlAudioStarted_ = true;
        if (mix->OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log_.warning(std::string("no sound device (") + SDL_GetError() +
                         "); the game runs silent");
        } else {
            mix_ = mix;
            mix_->AllocateChannels(kChannels);
            // The synthesised sounds and music are Ogg Vorbis.
            if ((mix_->Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
                log_.warning(std::string("no Ogg Vorbis decoder (") + SDL_GetError() +
                             "); the game's sounds stay silent");
            }
        }
    }
    const fs::path sounds = fs::path(assetsDir_) / "Sounds";
    effects_ = std::make_unique<Effects>(soundFiles(sounds), mix_, log_,
                                         effectsLoad == EffectsLoad::Later);
    music_ = std::make_unique<Music>(assetsDir_, mix_, log_, time);
}

SdlAudio::~SdlAudio() {
    music_.reset();
    effects_.reset();
    if (mix_) {
        mix_->CloseAudio();
        mix_->Quit();
    }
    if (sdlAudioStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

EffectsOutput& SdlAudio::effects() {
    return *effects_;
}
MusicOutput& SdlAudio::music() {
    return *music_;
}

bool SdlAudio::loadWaitingEffect() {
    return effects_->loadOne();
}

std::set<std::string> SdlAudio::effectNames() const {
    std::set<std::string> out;
    for (const auto& [name, chunk] : effects_->chunks_) {
        out.insert(name);
    }
    for (const auto& [name, path] : effects_->waiting_) {
        out.insert(name);
    }
    return out;
}

} // namespace glyph

#include "platform/sdl/SdlAudio.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <SDL.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <atomic>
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

// Only what the game ships and SDL reads without help: WAV, and Ogg Vorbis through
// libvorbisfile.
constexpr const char* kExtensions[] = {".wav", ".ogg"};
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

// Sound as the device plays it: interleaved stereo floats at SdlAudio::kRate.
using Pcm = std::vector<float>;
constexpr int kOutChannels = 2;
constexpr std::size_t kFrameBytes = kOutChannels * sizeof(float);

bool toPcm(SDL_AudioFormat format, int channels, int rate, const Uint8* data, std::size_t bytes,
           Pcm& out, std::string& error) {
    out.clear();
    if (bytes == 0) {
        return true;
    }
    SDL_AudioStream* s = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate,
                                            AUDIO_F32SYS, kOutChannels, SdlAudio::kRate);
    bool ok = s && SDL_AudioStreamPut(s, data, static_cast<int>(bytes)) == 0 &&
              SDL_AudioStreamFlush(s) == 0;
    if (ok) {
        const int available = SDL_AudioStreamAvailable(s);
        out.resize(static_cast<std::size_t>(available) / sizeof(float));
        ok = SDL_AudioStreamGet(s, out.data(), available) == available;
    }
    if (!ok) {
        error = SDL_GetError();
    }
    SDL_FreeAudioStream(s);
    return ok;
}

bool loadWav(const fs::path& path, Pcm& out, std::string& error) {
    SDL_AudioSpec source;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.string().c_str(), &source, &buffer, &bytes)) {
        error = SDL_GetError();
        return false;
    }
    const bool ok = toPcm(source.format, source.channels, source.freq, buffer, bytes, out, error);
    SDL_FreeWAV(buffer);
    return ok;
}

// An Ogg Vorbis file decoded a piece at a time, as the device asks for it.
class OggReader {
public:
    OggReader() = default;
    OggReader(const OggReader&) = delete;
    OggReader& operator=(const OggReader&) = delete;
    ~OggReader() {
        if (stream_) {
            SDL_FreeAudioStream(stream_);
        }
        if (open_) {
            ov_clear(&file_);
        }
    }

    bool open(const fs::path& path, std::string& error) {
        const int rc = ov_fopen(path.string().c_str(), &file_);
        if (rc != 0) {
            error = rc == OV_ENOTVORBIS ? "not Ogg Vorbis" : "unreadable Ogg Vorbis headers";
            return false;
        }
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        if (!info || info->channels < 1 || info->channels > 8 || info->rate <= 0) {
            error = "an unplayable Ogg Vorbis layout";
            return false;
        }
        stream_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels),
                                     static_cast<int>(info->rate), AUDIO_F32SYS, kOutChannels,
                                     SdlAudio::kRate);
        if (!stream_) {
            error = SDL_GetError();
            return false;
        }
        return true;
    }

    void rewind() {
        SDL_AudioStreamClear(stream_);
        ended_ = ov_pcm_seek(&file_, 0) != 0;
    }

    // Up to `frames` frames into `out`; fewer only at the end of the clip.
    std::size_t read(float* out, std::size_t frames) {
        const int want = static_cast<int>(frames * kFrameBytes);
        int holes = 0;
        while (!ended_ && SDL_AudioStreamAvailable(stream_) < want) {
            int section = 0;
            const long n = ov_read(&file_, buffer_, sizeof buffer_,
                                   SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &section);
            if (n == OV_HOLE && ++holes < 64) {
                continue; // a damaged page: the next one plays on
            }
            if (n <= 0 || SDL_AudioStreamPut(stream_, buffer_, static_cast<int>(n)) != 0) {
                ended_ = true;
                SDL_AudioStreamFlush(stream_);
            }
        }
        const int got = SDL_AudioStreamGet(stream_, out, want);
        return got > 0 ? static_cast<std::size_t>(got) / kFrameBytes : 0;
    }

private:
    OggVorbis_File file_{};
    bool open_ = false;
    bool ended_ = false;
    SDL_AudioStream* stream_ = nullptr;
    char buffer_[4096];
};

bool loadOgg(const fs::path& path, Pcm& out, std::string& error) {
    OggReader reader;
    if (!reader.open(path, error)) {
        return false;
    }
    constexpr std::size_t kPiece = 4096;
    std::size_t at = 0, got = 0;
    do {
        out.resize(at + kPiece * kOutChannels);
        got = reader.read(out.data() + at, kPiece);
        at += got * kOutChannels;
    } while (got == kPiece);
    out.resize(at);
    return true;
}

bool loadSound(const fs::path& path, Pcm& out, std::string& error) {
    return lower(path.extension().string()) == ".wav" ? loadWav(path, out, error)
                                                      : loadOgg(path, out, error);
}

// A music clip: a WAV whole, Ogg Vorbis as it plays.
class Track {
public:
    bool load(const fs::path& path, std::string& error) {
        if (lower(path.extension().string()) == ".wav") {
            return loadWav(path, pcm_, error);
        }
        ogg_ = std::make_unique<OggReader>();
        return ogg_->open(path, error);
    }
    void rewind() {
        at_ = 0;
        if (ogg_) {
            ogg_->rewind();
        }
    }
    std::size_t read(float* out, std::size_t frames) {
        if (ogg_) {
            return ogg_->read(out, frames);
        }
        const std::size_t n = std::min(frames * kOutChannels, pcm_.size() - at_);
        std::copy_n(pcm_.data() + at_, n, out);
        at_ += n;
        return n / kOutChannels;
    }

private:
    Pcm pcm_;
    std::size_t at_ = 0;
    std::unique_ptr<OggReader> ogg_;
};

// Holds the device's thread off while the game changes what it plays.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

} // namespace

struct SdlAudio::Mixer {
    struct Voice {
        const Pcm* pcm = nullptr; // null: free
        std::size_t at = 0;
        float volume = 1;
    };
    std::array<Voice, kChannels> voices{};
    Track* track = nullptr;
    std::atomic<bool> musicPlaying{false};
    float musicVolume = 1;
    float heardVolume = 1; // where the last piece ended: a change of volume glides over one
    std::vector<float> piece;

    static void SDLCALL fill(void* self, Uint8* bytes, int length) {
        static_cast<Mixer*>(self)->mix(reinterpret_cast<float*>(bytes),
                                       static_cast<std::size_t>(length) / sizeof(float));
    }

    void mix(float* out, std::size_t samples) {
        std::fill(out, out + samples, 0.0f);
        if (track && musicPlaying.load()) {
            if (piece.size() < samples) {
                piece.resize(samples);
            }
            const std::size_t frames = samples / kOutChannels;
            const std::size_t got = track->read(piece.data(), frames) * kOutChannels;
            const float from = heardVolume, step = (musicVolume - from) / float(samples);
            for (std::size_t i = 0; i < got; ++i) {
                out[i] += piece[i] * (from + step * float(i));
            }
            heardVolume = musicVolume;
            if (got < frames * kOutChannels) {
                musicPlaying = false;
            }
        }
        for (Voice& v : voices) {
            if (!v.pcm) {
                continue;
            }
            const std::size_t n = std::min(samples, v.pcm->size() - v.at);
            const float* in = v.pcm->data() + v.at;
            for (std::size_t i = 0; i < n; ++i) {
                out[i] += in[i] * v.volume;
            }
            v.at += n;
            if (v.at >= v.pcm->size()) {
                v.pcm = nullptr;
            }
        }
        for (std::size_t i = 0; i < samples; ++i) {
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
        }
    }
};

class SdlAudio::Effects : public EffectsOutput {
public:
    Effects(std::map<std::string, fs::path> files, Mixer* mixer, SDL_AudioDeviceID device, Log& log)
        : mixer_(mixer), device_(device), log_(log) {
        for (auto& [name, path] : files) {
            Pcm pcm;
            std::string why;
            if (mixer_ && !loadSound(path, pcm, why)) {
                log_.error("sound " + path.string() + " cannot be loaded (" + why +
                           "); it stays silent");
                continue;
            }
            sounds_.emplace(name, std::move(pcm));
        }
    }

    void expect(std::string_view clip) override {
        const std::string key = lower(clip);
        if (sounds_.find(key) == sounds_.end() && missing_.insert(key).second) {
            log_.error("sound \"" + std::string(clip) + "\" has no file: Sounds/" +
                       std::string(clip) + ".ogg is missing; it stays silent");
        }
    }

    void playOnce(std::string_view clip, float volume) override {
        const std::string key = lower(clip);
        auto it = sounds_.find(key);
        if (it == sounds_.end()) {
            if (missing_.insert(key).second) {
                log_.error("sound \"" + std::string(clip) + "\" has no file under Sounds/");
            }
            return;
        }
        if (!mixer_ || it->second.empty()) {
            return; // no device, or nothing to hear
        }
        DeviceLock lock(device_);
        for (Mixer::Voice& v : mixer_->voices) {
            if (!v.pcm) {
                v = {&it->second, 0, std::clamp(volume, 0.0f, 1.0f)};
                return;
            }
        }
        // Every voice busy: this one is dropped, as a full mixer would.
    }

    // Decoded sounds by lower-case name; empty without a device.
    std::map<std::string, Pcm> sounds_;

private:
    std::set<std::string> missing_;
    Mixer* mixer_;
    SDL_AudioDeviceID device_;
    Log& log_;
};

class SdlAudio::Music : public MusicOutput {
public:
    Music(const std::string& assetsDir, Mixer* mixer, SDL_AudioDeviceID device, Log& log,
          const Time& time)
        : mixer_(mixer), device_(device), log_(log), time_(time) {
        files_ = soundFiles(fs::path(assetsDir) / "Music");
        for (auto& [name, path] : soundFiles(fs::path(assetsDir) / "Sounds")) {
            files_.emplace(name, path);
        }
    }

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
        if (mixer_) {
            auto track = std::make_unique<Track>();
            std::string why;
            if (track->load(it->second, why)) {
                track_ = std::move(track);
            } else {
                log_.error("music " + it->second.string() + " cannot be loaded (" + why +
                           "); it stays silent");
            }
        } else {
            length_ = clipLength(it->second);
            known_ = true;
        }
    }
    const std::string& clip() const override { return clip_; }

    void play() override {
        if (track_) {
            DeviceLock lock(device_);
            track_->rewind();
            mixer_->track = track_.get();
            mixer_->heardVolume = mixer_->musicVolume = volume_;
            mixer_->musicPlaying = true;
        } else if (known_) {
            silentUntil_ = time_.realTime + length_;
        }
    }
    void stop() override {
        if (mixer_) {
            DeviceLock lock(device_);
            mixer_->musicPlaying = false;
        }
        silentUntil_ = -1;
    }
    bool isPlaying() const override {
        if (track_) {
            return mixer_->track == track_.get() && mixer_->musicPlaying.load();
        }
        return time_.realTime < silentUntil_;
    }
    float volume() const override { return volume_; }
    void setVolume(float volume) override {
        volume_ = std::clamp(volume, 0.0f, 1.0f);
        if (mixer_) {
            DeviceLock lock(device_);
            mixer_->musicVolume = volume_;
        }
    }

private:
    void release() {
        if (track_) {
            DeviceLock lock(device_);
            mixer_->track = nullptr;
            mixer_->musicPlaying = false;
        }
        track_.reset();
        known_ = false;
    }

    Mixer* mixer_;
    SDL_AudioDeviceID device_;
    Log& log_;
    const Time& time_;
    std::map<std::string, fs::path> files_;
    std::string clip_;
    std::unique_ptr<Track> track_;
    bool known_ = false; // silent mode: a file was found
    double length_ = 0;
    double silentUntil_ = -1;
    float volume_ = 1.0f;
};

SdlAudio::SdlAudio(std::string assetsDir, Log& log, const Time& time)
    : assetsDir_(std::move(assetsDir)), log_(log) {
    alsa(); // quiet before anything of ALSA runs, whichever way SDL ends up there
    std::string why;
    if (!soundDeviceMayOpen(why)) {
        log_.warning("no sound device (" + why + "); the game runs silent");
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.warning(std::string("no sound device (") + SDL_GetError() + "); the game runs silent");
    } else {
        sdlAudioStarted_ = true;
        mixer_ = std::make_unique<Mixer>();
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_F32SYS;
        want.channels = kOutChannels;
        want.samples = 1024;
        want.callback = &Mixer::fill;
        want.userdata = mixer_.get();
        SDL_AudioSpec have{};
        // SDL converts to whatever the device takes, so the mix is always this format.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            log_.warning(std::string("no sound device (") + SDL_GetError() +
                         "); the game runs silent");
            mixer_.reset();
        } else {
            mixer_->piece.resize(std::size_t(have.samples) * kOutChannels);
            SDL_PauseAudioDevice(device_, 0);
        }
    }
    const fs::path sounds = fs::path(assetsDir_) / "Sounds";
    effects_ = std::make_unique<Effects>(soundFiles(sounds), mixer_.get(), device_, log_);
    music_ = std::make_unique<Music>(assetsDir_, mixer_.get(), device_, log_, time);
}

SdlAudio::~SdlAudio() {
    if (device_) {
        SDL_CloseAudioDevice(device_); // the device's thread is gone before what it reads
    }
    music_.reset();
    effects_.reset();
    mixer_.reset();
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

std::set<std::string> SdlAudio::effectNames() const {
    std::set<std::string> out;
    for (const auto& [name, pcm] : effects_->sounds_) {
        out.insert(name);
    }
    return out;
}

} // namespace glyph

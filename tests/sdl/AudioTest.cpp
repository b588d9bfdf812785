#include "SdlTestSupport.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace glyph {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit WAV of `seconds` of one sample value (silence by default).
std::string wav(double seconds, int rate = 22050, std::int16_t value = 0) {
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t data = samples * 2;
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](std::uint16_t v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    u32(36 + data);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(data);
    for (std::uint32_t i = 0; i < samples; ++i) {
        u16(static_cast<std::uint16_t>(value));
    }
    return out;
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        log.setSink({});
        test::writeFile(assets.path() / "Sounds" / "Error.wav", wav(0.1));
        test::writeFile(assets.path() / "Sounds" / "Broken.wav", "RIFF nonsense");
        test::writeFile(assets.path() / "Music" / "Calm.wav", wav(2.0));
    }
    int lines(LogLevel level, const std::string& mentioning = "") const {
        int n = 0;
        for (const LogLine& l : log.lines()) {
            n += l.level == level && l.text.find(mentioning) != std::string::npos;
        }
        return n;
    }
    test::TempDir assets;
    Log log;
    Time time;
};

struct DeviceCase {
    const char* name;
    const char* driver;
    bool device;
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
    *os << c.name;
}

class AudioDeviceTest : public AudioTest, public ::testing::WithParamInterface<DeviceCase> {};

// With the dummy sound driver SDL_mixer really plays; with none the game runs silent.
TEST_P(AudioDeviceTest, EffectsAndMusicBehaveTheSameWithOrWithoutADevice) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", GetParam().driver);
    SdlAudio audio(assets.str(), log, time);
    EXPECT_EQ(audio.hasDevice(), GetParam().device);
    EXPECT_EQ(lines(LogLevel::Warning, "no sound device"), GetParam().device ? 0 : 1);
    EXPECT_TRUE(audio.effectNames().count("error"));

    audio.effects().playOnce("ERROR", 0.5f); // any letter case
    audio.effects().playOnce("Missing");
    audio.effects().playOnce("missing");
    EXPECT_EQ(lines(LogLevel::Error, "Missing"), 1) << "one line per missing sound";
    EXPECT_EQ(lines(LogLevel::Error, "ERROR"), 0);

    MusicOutput& music = audio.music();
    music.setVolume(3);
    EXPECT_FLOAT_EQ(music.volume(), 1.0f);
    music.setClip("calm");
    EXPECT_EQ(music.clip(), "calm");
    EXPECT_FALSE(music.isPlaying()) << "a new clip does not start by itself";
    music.play();
    EXPECT_TRUE(music.isPlaying());
    music.stop();
    EXPECT_FALSE(music.isPlaying());

    music.setClip("NoSuchSong");
    music.play();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(lines(LogLevel::Error, "NoSuchSong"), 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, AudioDeviceTest,
                         ::testing::Values(DeviceCase{"Dummy", "dummy", true},
                                           DeviceCase{"None", "no-such-driver", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Decoded later: nothing at construction, one file a step, a sound played before its turn
// at once; a broken file says so when its turn comes, and is missing from then on.
TEST_F(AudioTest, EffectsLoadedLaterComeOneAtATimeOrWhenPlayed) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    test::writeFile(assets.path() / "Sounds" / "Click.wav", wav(0.1));
    SdlAudio audio(assets.str(), log, time, SdlAudio::kMixerFile, std::nullopt,
                   SdlAudio::EffectsLoad::Later);
    ASSERT_TRUE(audio.hasDevice());
    EXPECT_EQ(audio.effectNames(), (std::set<std::string>{"broken", "click", "error"}));
    EXPECT_EQ(lines(LogLevel::Error, "cannot be loaded"), 0) << "nothing decoded yet";
    audio.effects().expect("Click");
    EXPECT_EQ(lines(LogLevel::Error), 0) << "a waiting sound has its file";

    audio.effects().playOnce("CLICK");
    int steps = 0;
    while (audio.loadWaitingEffect()) {
        ++steps;
    }
    EXPECT_EQ(steps, 2) << "the played one was decoded then, the other two one a step";
    EXPECT_EQ(lines(LogLevel::Error, "Broken.wav cannot be loaded"), 1);
    EXPECT_EQ(audio.effectNames(), (std::set<std::string>{"click", "error"}));
    audio.effects().playOnce("Broken");
    EXPECT_EQ(lines(LogLevel::Error, "\"Broken\" has no file"), 1);
    EXPECT_FALSE(audio.loadWaitingEffect());
}

// Everything written to the process's stderr (file descriptor 2, so also what C libraries
// print) while it lives.
class StderrCapture {
public:
    explicit StderrCapture(std::filesystem::path file) : file_(std::move(file)) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }
    std::string text() {
        restore();
        std::ifstream in(file_);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
    }
    std::filesystem::path file_;
    int saved_ = -1;
};

// A machine whose sound system has no device to open (here: ALSA asked for a device that
// does not exist). The player's terminal shows our one warning line and nothing from the
// sound libraries underneath.
TEST_F(AudioTest, NoSoundCardIsOneLineOnStderr) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    test::ScopedEnv device("AUDIODEV", "glyph-no-such-device");
    log.setSink(Log::stderrSink(LogLevel::Warning));
    StderrCapture capture(assets.path() / "stderr.txt");
    {
        SdlAudio audio(assets.str(), log, time);
        ASSERT_FALSE(audio.hasDevice());
    }
    const std::string err = capture.text();
    EXPECT_EQ(err.rfind("[warning] no sound device (ALSA: cannot open glyph-no-such-device", 0), 0u)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Where no device can open, SDL's audio is never started: its hot-plug watch would hold
// the exit up by as much as a tenth of a second.
TEST_F(AudioTest, NoSoundCardStartsNothingOfSdlAudio) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    test::ScopedEnv device("AUDIODEV", "glyph-no-such-device");
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    {
        SdlAudio audio(assets.str(), log, time);
        EXPECT_FALSE(audio.hasDevice());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_TRUE(audio.effectNames().count("error")) << "the names are known all the same";
    }
    EXPECT_EQ(lines(LogLevel::Warning), 1);
}

// The check asked for ahead (on a thread, while the window opens) is the same answer, and
// the audio goes by it: where it found no device nothing of SDL's audio starts, even with a
// driver that would open.
TEST_F(AudioTest, ADeviceCheckAskedAheadDecidesTheSame) {
    {
        test::ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
        test::ScopedEnv device("AUDIODEV", "glyph-no-such-device");
        const SdlAudio::DeviceCheck check = SdlAudio::checkDevice();
        EXPECT_FALSE(check.mayOpen);
        EXPECT_EQ(check.why.rfind("ALSA: cannot open glyph-no-such-device", 0), 0u) << check.why;
    }
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    EXPECT_TRUE(SdlAudio::checkDevice().mayOpen);
    {
        SdlAudio audio(assets.str(), log, time, SdlAudio::kMixerFile,
                       SdlAudio::DeviceCheck{false, "ALSA: cannot open default: told so"});
        EXPECT_FALSE(audio.hasDevice());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    ASSERT_EQ(lines(LogLevel::Warning), 1);
    SdlAudio audio(assets.str(), log, time, SdlAudio::kMixerFile, SdlAudio::DeviceCheck{});
    EXPECT_TRUE(audio.hasDevice());
}

// SDL_mixer is not linked: a start where no device can open never loads it (nor its own
// tree of decoders); one where a device opens does.
TEST_F(AudioTest, SdlMixerIsLoadedOnlyOnceADeviceCanOpen) {
    std::string libraries;
    const std::string command = "ldd '" + fs::read_symlink("/proc/self/exe").string() + "'";
    if (FILE* ldd = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, ldd)) {
            libraries += buffer;
        }
        ::pclose(ldd);
    }
    ASSERT_NE(libraries.find("libSDL2-2.0"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libSDL2_mixer"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libfluidsynth"), std::string::npos) << libraries;

    auto mixerLoaded = [] {
        void* lib = ::dlopen(SdlAudio::kMixerFile, RTLD_LAZY | RTLD_NOLOAD);
        if (lib) {
            ::dlclose(lib);
        }
        return lib != nullptr;
    };
    const bool before = mixerLoaded(); // by an earlier test of this process, if any
    {
        test::ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
        test::ScopedEnv device("AUDIODEV", "glyph-no-such-device");
        SdlAudio audio(assets.str(), log, time);
        ASSERT_FALSE(audio.hasDevice());
        EXPECT_EQ(mixerLoaded(), before);
    }
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SdlAudio audio(assets.str(), log, time);
    EXPECT_TRUE(audio.hasDevice());
    EXPECT_TRUE(mixerLoaded());
}

struct MissingMixerCase {
    const char* name;
    const char* file;
    const char* warning; // what the one warning line names
};

void PrintTo(const MissingMixerCase& c, std::ostream* os) {
    *os << c.name;
}

class MissingMixerTest : public AudioTest,
                         public ::testing::WithParamInterface<MissingMixerCase> {};

// A device could open, but SDL_mixer is not there, or is not the library it should be:
// the game runs silent as without a device, after one line naming what is missing, and
// SDL's audio is not started either.
TEST_P(MissingMixerTest, RunsSilentWithOneLineNamingWhatIsMissing) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    {
        SdlAudio audio(assets.str(), log, time, GetParam().file);
        EXPECT_FALSE(audio.hasDevice());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find(GetParam().warning), std::string::npos)
            << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find("the game runs silent"), std::string::npos);

        EXPECT_TRUE(audio.effectNames().count("error"));
        audio.effects().playOnce("Error", 1.0f);
        audio.music().setClip("Calm");
        audio.music().play();
        time.realTime = 1.9;
        EXPECT_TRUE(audio.music().isPlaying()) << "silent music lasts the clip's length";
        time.realTime = 2.1;
        EXPECT_FALSE(audio.music().isPlaying());
    }
    EXPECT_EQ(log.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Libraries, MissingMixerTest,
                         ::testing::Values(MissingMixerCase{"NoFile", "libglyph-no-such-mixer.so.0",
                                                            "libglyph-no-such-mixer.so.0"},
                                           MissingMixerCase{"NoMixerFunctions", "libSDL2-2.0.so.0",
                                                            "libSDL2-2.0.so.0 has no Mix_Init"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the device really receives: SDL's disk driver writes the mix to a file, as the
// 16-bit stereo at SdlAudio::kRate that SDL_mixer opens it with. An effect of constant 0.5
// played at half volume over music of constant 0.25: both while they overlap, the music
// alone after the effect, then silence once the music has ended.
TEST_F(AudioTest, EffectsAndMusicAreMixedAtTheirVolumes) {
    const fs::path out = assets.path() / "mix.raw";
    test::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    test::ScopedEnv file("SDL_DISKAUDIOFILE", out.c_str());
    // The disk driver announces itself on stderr at every open.
    SDL_LogOutputFunction sdlLog = nullptr;
    void* sdlLogData = nullptr;
    SDL_LogGetOutputFunction(&sdlLog, &sdlLogData);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    test::writeFile(assets.path() / "Sounds" / "Half.wav", wav(0.1, SdlAudio::kRate, 16384));
    test::writeFile(assets.path() / "Music" / "Quarter.wav", wav(0.3, SdlAudio::kRate, 8192));
    {
        SdlAudio audio(assets.str(), log, time);
        ASSERT_TRUE(audio.hasDevice());
        audio.music().setClip("Quarter");
        audio.music().play();
        audio.effects().playOnce("Half", 0.5f);
        for (int i = 0; i < 300 && audio.music().isPlaying(); ++i) {
            SDL_Delay(10);
        }
        EXPECT_FALSE(audio.music().isPlaying());
        SDL_Delay(100); // some silence after it
    }
    SDL_LogSetOutputFunction(sdlLog, sdlLogData);
    std::ifstream in(out, std::ios::binary);
    std::vector<std::int16_t> mix;
    for (std::int16_t v; in.read(reinterpret_cast<char*>(&v), sizeof v);) {
        mix.push_back(v);
    }
    // Full scale is 32768; a mono sample made stereo may lose its last bit.
    auto count = [&](double lo, double hi) {
        return std::count_if(mix.begin(), mix.end(),
                             [&](std::int16_t v) { return v >= lo * 32768 && v <= hi * 32768; });
    };
    const long both = count(0.49, 0.51), music = count(0.24, 0.26), silent = count(0, 0);
    EXPECT_NEAR(both, 0.1 * SdlAudio::kRate * 2, 4096) << "effect and music together";
    EXPECT_NEAR(music, 0.2 * SdlAudio::kRate * 2, 4096) << "the music alone";
    EXPECT_GT(silent, 0) << "nothing after the music";
    EXPECT_EQ(both + music + silent, long(mix.size())) << "no other level anywhere";
}

TEST_F(AudioTest, BrokenSoundFileIsNamedAndStaysSilent) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SdlAudio audio(assets.str(), log, time);
    ASSERT_TRUE(audio.hasDevice());
    EXPECT_EQ(lines(LogLevel::Error, "Broken.wav"), 1);
    audio.effects().playOnce("Broken");
}

// A clip the game names at start-up is reported then, with its file, and only once.
TEST_F(AudioTest, MissingSoundIsReportedAtStartWithItsFile) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SdlAudio audio(assets.str(), log, time);
    audio.effects().expect("error"); // present: names match without regard to case
    audio.effects().expect("BuildingLink");
    EXPECT_EQ(lines(LogLevel::Error, "Sounds/BuildingLink.ogg"), 1);
    audio.effects().playOnce("BuildingLink");
    audio.effects().expect("BuildingLink");
    EXPECT_EQ(lines(LogLevel::Error, "BuildingLink"), 1);
    EXPECT_EQ(lines(LogLevel::Error, "rror"), 0);
}

// Without a device a clip still lasts its length, so a playlist waiting for the end of
// one track moves on in time instead of restarting every frame.
TEST_F(AudioTest, SilentMusicEndsAfterTheClipsLength) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SdlAudio audio(assets.str(), log, time);
    audio.music().setClip("Calm");
    audio.music().play();
    time.realTime = 1.9;
    EXPECT_TRUE(audio.music().isPlaying());
    time.realTime = 2.1;
    EXPECT_FALSE(audio.music().isPlaying());
}

// The build's own Ogg Vorbis sounds load with a real device and, silent, last as long as
// their pages say; an Ogg file whose pages cannot be read falls back to a minute.
TEST_P(AudioDeviceTest, SynthesisedOggSoundsLoadAndLastTheirLength) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", GetParam().driver);
    const fs::path built = fs::path(GLYPH_BINARY_DIR) / "assets";
    fs::copy(built / "Sounds", assets.path() / "Sounds",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy(built / "Music", assets.path() / "Music",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(assets.path() / "Sounds" / "Broken.wav");
    test::writeFile(assets.path() / "Music" / "Torn.ogg", "OggS" + std::string(200, 'x'));
    SdlAudio audio(assets.str(), log, time);
    EXPECT_EQ(lines(LogLevel::Error), 0);
    EXPECT_EQ(lines(LogLevel::Warning, "Ogg"), 0);
    EXPECT_TRUE(audio.effectNames().count("buildinglink"));
    if (GetParam().device) {
        audio.music().setClip("Mill Morning");
        audio.music().play();
        EXPECT_TRUE(audio.music().isPlaying());
        return;
    }
    struct Case {
        const char* clip;
        double seconds;
    };
    for (const Case& c : {Case{"Mill Morning", 16 * 4 * 60.0 / 72}, Case{"Quiet Letters", 60.0},
                          Case{"Torn", 60.0}}) {
        time.realTime = 0;
        audio.music().setClip(c.clip);
        audio.music().play();
        time.realTime = c.seconds - 0.01;
        EXPECT_TRUE(audio.music().isPlaying()) << c.clip;
        time.realTime = c.seconds + 0.01;
        EXPECT_FALSE(audio.music().isPlaying()) << c.clip;
    }
}

TEST_F(AudioTest, RealMusicEndsWhenTheClipDoes) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    test::writeFile(assets.path() / "Music" / "Blip.wav", wav(0.05));
    SdlAudio audio(assets.str(), log, time);
    audio.music().setClip("Blip");
    audio.music().play();
    EXPECT_TRUE(audio.music().isPlaying());
    for (int i = 0; i < 100 && audio.music().isPlaying(); ++i) {
        SDL_Delay(10);
    }
    EXPECT_FALSE(audio.music().isPlaying());
}

} // namespace
} // namespace glyph

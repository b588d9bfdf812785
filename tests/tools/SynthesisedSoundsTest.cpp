// Checks the sounds and music the build synthesised: every effect the game plays by name
// is there, the result series rises, the music tracks decode to whole loops that join
// without a jump, and all the assets stay small.
#include "flow/GameSound.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Wav {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};

// Decodes a whole Ogg Vorbis file to 16-bit samples, as the game's mixer would.
bool readOgg(const std::string& path, Wav& out) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    out.rate = static_cast<int>(info->rate);
    out.channels = info->channels;
    out.samples.clear();
    char buffer[4096];
    int section = 0;
    long got = 0;
    while ((got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        for (long i = 0; i + 1 < got; i += 2) {
            out.samples.push_back(
                static_cast<std::int16_t>(std::uint16_t(std::uint8_t(buffer[i])) |
                                          std::uint16_t(std::uint8_t(buffer[i + 1])) << 8));
        }
    }
    ov_clear(&file);
    return got == 0;
}

const std::string kAssets = std::string(GLYPH_BINARY_DIR) + "/assets/";

// Fundamental frequency over the first 50 ms: the shortest lag whose autocorrelation is
// close to the best one (longer multiples of the period correlate as well).
double roughPitch(const Wav& w) {
    const std::size_t n = std::min<std::size_t>(w.samples.size(), std::size_t(w.rate / 20));
    auto corr = [&](std::size_t lag) {
        double sum = 0;
        for (std::size_t i = 0; i + lag < n; ++i) {
            sum += double(w.samples[i]) * w.samples[i + lag];
        }
        return sum;
    };
    const std::size_t minLag = std::size_t(w.rate / 3000), maxLag = std::size_t(w.rate / 150);
    double best = 0;
    for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
        best = std::max(best, corr(lag));
    }
    for (std::size_t lag = minLag + 1; lag < maxLag; ++lag) {
        const double c = corr(lag);
        if (c >= 0.85 * best && c >= corr(lag - 1) && c >= corr(lag + 1)) {
            return double(w.rate) / double(lag);
        }
    }
    return 0;
}

} // namespace

// Every effect the game plays by name must have been made.
TEST(SynthesisedSounds, EveryEffectNameHasAnAudibleClip) {
    for (std::string_view name : glyph::kGameSoundNames) {
        Wav w;
        ASSERT_TRUE(readOgg(kAssets + "Sounds/" + std::string(name) + ".ogg", w)) << name;
        int peak = 0;
        for (auto s : w.samples) {
            peak = std::max(peak, std::abs(int(s)));
        }
        EXPECT_GT(peak, 8000) << name;
        EXPECT_LT(double(w.samples.size()) / w.rate, 2.0) << name << " is too long for an effect";
        EXPECT_LT(std::abs(int(w.samples.back())), 200) << name << " ends on a click";
    }
}

TEST(SynthesisedSounds, ResultSeriesRises) {
    double last = 0;
    for (int i = 0; i < 8; ++i) {
        Wav w;
        ASSERT_TRUE(readOgg(kAssets + "Sounds/" + std::to_string(i) + ".ogg", w));
        const double pitch = roughPitch(w);
        EXPECT_GT(pitch, last) << "sound " << i;
        last = pitch;
    }
}

// Each track is one whole period of its loop: 16 bars, so many samples at 22050 Hz mono.
// Encoder padding or a trimmed block would shift the seam; a jump there is heard as a click
// each time the track comes round.
TEST(SynthesisedSounds, MusicTracksDecodeToWholeLoopsThatJoin) {
    struct Case {
        const char* name;
        double bpm;
    };
    for (const Case& c : {Case{"Mill Morning", 72}, Case{"Quiet Letters", 64}}) {
        Wav w;
        ASSERT_TRUE(readOgg(kAssets + "Music/" + c.name + ".ogg", w)) << c.name;
        EXPECT_EQ(w.rate, 22050) << c.name;
        EXPECT_EQ(w.channels, 1) << c.name;
        const auto period = static_cast<std::size_t>(16 * 4 * (60.0 / c.bpm) * 22050);
        EXPECT_EQ(w.samples.size(), period) << c.name;
        ASSERT_GT(w.samples.size(), 2u) << c.name;
        // The step from the last sample round to the first is an ordinary step inside.
        double sum = 0;
        int maxStep = 0;
        for (std::size_t i = 1; i < w.samples.size(); ++i) {
            const int step = std::abs(w.samples[i] - w.samples[i - 1]);
            sum += step;
            maxStep = std::max(maxStep, step);
        }
        const double meanStep = sum / double(w.samples.size() - 1);
        EXPECT_GT(meanStep, 1.0) << c.name << " is silent";
        EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), 4 * meanStep + 1) << c.name;
        // And the slope carries on: the first sample is where the last two point.
        const int predicted = 2 * w.samples.back() - w.samples[w.samples.size() - 2];
        EXPECT_LE(std::abs(w.samples.front() - predicted), 4 * meanStep + 1) << c.name;
    }
}

// The binary and its assets ship within 3 MB; the stripped release binary is about 2.03 MB
// of that (this build's sanitised one says nothing; a Release build's `shipped_size` test
// weighs both), so the assets get what is left, 0.74 MB of it used.
TEST(SynthesisedSounds, AssetsFitTheirShareOfTheSizeBudget) {
    namespace fs = std::filesystem;
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
        if (entry.is_regular_file()) {
            bytes += entry.file_size();
        }
        EXPECT_NE(entry.path().extension(), ".wav") << entry.path() << " is left over";
    }
    EXPECT_LE(bytes, 900'000u);
}

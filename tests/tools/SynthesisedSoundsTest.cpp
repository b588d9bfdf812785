// Checks the sounds and music the build synthesised: every effect the game plays by name
// is there, the result series rises, and the music tracks are long enough and loop
// without a jump.
#include "flow/GameSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Wav {
    int rate = 0;
    std::vector<std::int16_t> samples;
};

bool readWav(const std::string& path, Wav& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        return false;
    }
    std::vector<char> b((std::istreambuf_iterator<char>(f)), {});
    if (b.size() < 44 || std::string(b.data(), 4) != "RIFF" ||
        std::string(b.data() + 8, 4) != "WAVE") {
        return false;
    }
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(b[at + 2])) << 16 |
               std::uint32_t(std::uint8_t(b[at + 3])) << 24;
    };
    out.rate = static_cast<int>(u32(24));
    const std::uint32_t bytes = u32(40);
    if (44 + bytes > b.size()) {
        return false;
    }
    out.samples.resize(bytes / 2);
    for (std::size_t i = 0; i < out.samples.size(); ++i) {
        out.samples[i] = static_cast<std::int16_t>(std::uint16_t(std::uint8_t(b[44 + 2 * i])) |
                                                   std::uint16_t(std::uint8_t(b[45 + 2 * i])) << 8);
    }
    return true;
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
        ASSERT_TRUE(readWav(kAssets + "Sounds/" + std::string(name) + ".wav", w)) << name;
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
        ASSERT_TRUE(readWav(kAssets + "Sounds/" + std::to_string(i) + ".wav", w));
        const double pitch = roughPitch(w);
        EXPECT_GT(pitch, last) << "sound " << i;
        last = pitch;
    }
}

TEST(SynthesisedSounds, MusicTracksAreLongAndLoopSmoothly) {
    for (const char* name : {"Mill Morning", "Quiet Letters"}) {
        Wav w;
        ASSERT_TRUE(readWav(kAssets + "Music/" + name + ".wav", w)) << name;
        EXPECT_GE(double(w.samples.size()) / w.rate, 40.0) << name;
        // The step from the last sample to the first is no bigger than steps inside.
        int maxStep = 0;
        for (std::size_t i = 1; i < w.samples.size(); ++i) {
            maxStep = std::max(maxStep, std::abs(w.samples[i] - w.samples[i - 1]));
        }
        EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), maxStep) << name;
        EXPECT_GT(maxStep, 0) << name << " is silent";
    }
}

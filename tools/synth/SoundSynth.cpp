// Synthesises the game's effect sounds and music tracks into Ogg Vorbis files.
// Usage: glyph_synth OUTPUT_DIR   (writes OUTPUT_DIR/Sounds/*.ogg and OUTPUT_DIR/Music/*.ogg)
#include "OggWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using glyph::synth::writeOgg;

constexpr int kRate = 22050;
// Vorbis qualities (-0.1 to 1). The soft music stays clean at a low setting; the short
// effects, with their clicks and noise bursts, get more bits.
constexpr float kMusicQuality = 0.2f;
constexpr float kEffectQuality = 0.4f;
constexpr double kPi = 3.14159265358979323846;

// A small deterministic generator so every build makes the same files.
struct Rng {
    std::uint64_t s;
    std::uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<std::uint32_t>(s >> 16);
    }
    double unit() { return (next() & 0xffffff) / double(0x1000000); }
    int pick(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

enum class Timbre { Bell, Pluck, Pad, Bass, Click, Buzz };

// Writes into the buffer; with `wrap` the buffer is a loop and tails continue at its start.
struct Track {
    std::vector<float> s;
    bool wrap = false;

    void add(std::size_t i, double v) {
        if (wrap) {
            s[i % s.size()] += static_cast<float>(v);
        } else if (i < s.size()) {
            s[i] += static_cast<float>(v);
        }
    }

    void tone(double start, double length, double hz, double amp, Timbre timbre,
              double glideTo = 0) {
        const double tail = timbre == Timbre::Pad ? 1.6 : timbre == Timbre::Bell ? 1.2 : 0.25;
        const auto n = static_cast<std::size_t>((length + tail) * kRate);
        const auto first = static_cast<std::size_t>(start * kRate);
        double phase = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const double t = double(k) / kRate;
            const double f = glideTo > 0 ? hz + (glideTo - hz) * std::min(1.0, t / length) : hz;
            phase += 2 * kPi * f / kRate;
            double env = 0, v = 0;
            switch (timbre) {
            case Timbre::Bell:
                env = std::min(1.0, t / 0.004) * std::exp(-t * 3.2);
                v = std::sin(phase) + 0.35 * std::sin(2.0 * phase) * std::exp(-t * 4) +
                    0.18 * std::sin(3.01 * phase) * std::exp(-t * 7) +
                    0.08 * std::sin(4.2 * phase) * std::exp(-t * 11);
                break;
            case Timbre::Pluck:
                env = std::min(1.0, t / 0.006) * std::exp(-t * 3.5);
                v = std::sin(phase) + 0.25 * std::sin(2 * phase) * std::exp(-t * 6);
                break;
            case Timbre::Pad: {
                const double attack = std::min(1.0, t / 1.2);
                const double release = t > length ? std::max(0.0, 1 - (t - length) / tail) : 1.0;
                env = attack * release * 0.5 * (1 - std::cos(kPi * std::min(attack, release)));
                v = std::sin(phase) + 0.6 * std::sin(phase * 1.003 + 1.1) +
                    0.4 * std::sin(phase * 0.997 + 2.3) + 0.15 * std::sin(2 * phase);
                v /= 2.0;
                break;
            }
            case Timbre::Bass:
                env = std::min(1.0, t / 0.02) * std::exp(-t * 1.6) *
                      (t > length ? std::max(0.0, 1 - (t - length) / tail) : 1.0);
                v = std::sin(phase) + 0.2 * std::sin(3 * phase);
                break;
            case Timbre::Click:
                env = std::exp(-t * 120);
                v = std::sin(phase) + 0.3 * std::sin(2.7 * phase);
                break;
            case Timbre::Buzz: {
                env = std::min(1.0, t / 0.01) *
                      (t > length ? std::max(0.0, 1 - (t - length) / tail) : 1.0);
                // A softened square: odd partials only.
                v = std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
                break;
            }
            }
            add(first + k, amp * env * v);
        }
    }

    void noiseBurst(double start, double length, double amp, Rng& rng) {
        const auto n = static_cast<std::size_t>(length * kRate);
        const auto first = static_cast<std::size_t>(start * kRate);
        double lp = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const double t = double(k) / kRate;
            lp += 0.3 * ((rng.unit() * 2 - 1) - lp); // soften the hiss
            add(first + k, amp * lp * std::exp(-t * 60));
        }
    }

    void normalise(float peak) {
        float m = 0;
        for (float v : s) {
            m = std::max(m, std::abs(v));
        }
        if (m > 0) {
            for (float& v : s) {
                v = v * peak / m;
            }
        }
    }

    // Fades the last few milliseconds so a one-shot never ends on a click.
    void fadeEnd() {
        const std::size_t n = std::min<std::size_t>(s.size(), kRate / 100);
        for (std::size_t k = 0; k < n; ++k) {
            s[s.size() - 1 - k] *= float(k) / float(n);
        }
    }
};

Track oneShot(double seconds) {
    Track t;
    t.s.assign(static_cast<std::size_t>(seconds * kRate), 0.0f);
    return t;
}

struct Effect {
    std::string name;
    Track track;
};

std::vector<Effect> effects() {
    std::vector<Effect> out;
    Rng rng{0x9e3779b97f4a7c15ull};
    {
        Track t = oneShot(0.35); // set down on the map: a wooden tock
        t.tone(0, 0.05, 520, 0.8, Timbre::Pluck);
        t.tone(0, 0.05, 1040, 0.25, Timbre::Click);
        t.noiseBurst(0, 0.04, 0.4, rng);
        out.push_back({"Object Set Down1", t});
    }
    {
        Track t = oneShot(0.45); // deleted: a falling pop
        t.tone(0, 0.2, 330, 0.8, Timbre::Pluck, 120);
        t.noiseBurst(0, 0.06, 0.5, rng);
        out.push_back({"Object Set Down0", t});
    }
    {
        Track t = oneShot(0.5); // refused: two low soft buzzes
        t.tone(0, 0.1, 185, 0.5, Timbre::Buzz);
        t.tone(0.15, 0.14, 150, 0.5, Timbre::Buzz);
        out.push_back({"Error", t});
    }
    {
        Track t = oneShot(0.7); // linked: a rising chirp into a bell
        t.tone(0, 0.08, 600, 0.4, Timbre::Pluck, 900);
        t.tone(0.07, 0.2, 1318.5, 0.6, Timbre::Bell);
        out.push_back({"BuildingLink", t});
    }
    {
        Track t = oneShot(0.5); // a link cut: a snip, then a short falling chirp
        t.noiseBurst(0, 0.03, 0.6, rng);
        t.tone(0, 0.012, 2100, 0.5, Timbre::Click);
        t.tone(0.05, 0.012, 1700, 0.45, Timbre::Click);
        t.tone(0.07, 0.14, 880, 0.45, Timbre::Pluck, 440);
        out.push_back({"LinkCut", t});
    }
    {
        Track t = oneShot(0.3); // a flip or mirror turned: a ratchet of two clicks and a tick
        t.tone(0, 0.01, 900, 0.7, Timbre::Click);
        t.noiseBurst(0, 0.015, 0.25, rng);
        t.tone(0.06, 0.01, 1200, 0.6, Timbre::Click);
        t.tone(0.06, 0.06, 1568, 0.25, Timbre::Pluck);
        out.push_back({"BuildingTurn", t});
    }
    {
        Track t = oneShot(0.12); // button press
        t.tone(0, 0.01, 1250, 0.7, Timbre::Click);
        t.noiseBurst(0, 0.02, 0.2, rng);
        out.push_back({"ButtonClick", t});
    }
    // Result buildings: a rising major-pentatonic series, one step per building.
    const double series[8] = {72, 74, 76, 79, 81, 84, 86, 88};
    for (int i = 0; i < 8; ++i) {
        Track t = oneShot(1.6);
        t.tone(0, 0.3, midiToHz(series[i]), 0.7, Timbre::Bell);
        t.tone(0.06, 0.3, midiToHz(series[i] + 12), 0.2, Timbre::Bell);
        out.push_back({std::to_string(i), t});
    }
    {
        // The win: a brassy call up the chord, a stab, then the chord held over a low root
        // with bells on top, just under two seconds in all.
        Track t = oneShot(1.9);
        const double call[3] = {67, 72, 76};
        for (int i = 0; i < 3; ++i) {
            t.tone(i * 0.12, 0.09, midiToHz(call[i]), 0.5, Timbre::Buzz);
            t.tone(i * 0.12, 0.09, midiToHz(call[i] + 12), 0.25, Timbre::Bell);
        }
        t.tone(0.36, 0.1, midiToHz(79), 0.55, Timbre::Buzz);
        const double chord[4] = {72, 76, 79, 84};
        for (double note : chord) {
            t.tone(0.52, 0.85, midiToHz(note), 0.3, Timbre::Buzz);
            t.tone(0.52, 0.3, midiToHz(note + 12), 0.18, Timbre::Bell);
        }
        t.tone(0.52, 0.95, midiToHz(48), 0.6, Timbre::Bass);
        t.noiseBurst(0.52, 0.08, 0.25, rng);
        out.push_back({"Fanfare", t});
    }
    for (auto& e : out) {
        e.track.normalise(0.8f);
        e.track.fadeEnd();
    }
    return out;
}

struct Song {
    std::string name;
    double bpm;
    int root;                             // midi note of the key
    std::vector<std::vector<int>> chords; // semitone offsets from root, one chord per 2 bars
    std::uint64_t seed;
};

// A calm loop: pad chords, a soft bass, and a plucked arpeggio that wanders over chord
// tones. The buffer wraps, so the tails of the last bar ring into the first and the loop
// is seamless.
Track compose(const Song& song) {
    const double beat = 60.0 / song.bpm;
    const int bars = static_cast<int>(song.chords.size()) * 2;
    Track t;
    t.wrap = true;
    t.s.assign(static_cast<std::size_t>(bars * 4 * beat * kRate), 0.0f);
    Rng rng{song.seed};
    for (std::size_t c = 0; c < song.chords.size(); ++c) {
        const auto& chord = song.chords[c];
        const double at = double(c) * 8 * beat;
        for (int off : chord) {
            t.tone(at, 8 * beat - 0.3, midiToHz(song.root + off), 0.10, Timbre::Pad);
        }
        t.tone(at, 3.5 * beat, midiToHz(song.root + chord[0] - 12), 0.22, Timbre::Bass);
        t.tone(at + 4 * beat, 3.5 * beat, midiToHz(song.root + chord[0] - 12), 0.18, Timbre::Bass);
        int step = rng.pick(static_cast<int>(chord.size()));
        for (int e = 0; e < 16; ++e) { // eighth notes over two bars
            if (rng.unit() < 0.22) {
                continue; // rests keep it unhurried
            }
            step = (step + (rng.unit() < 0.6 ? 1 : static_cast<int>(chord.size()) - 1)) %
                   static_cast<int>(chord.size());
            const int octave = rng.unit() < 0.3 ? 24 : 12;
            const double amp = (e % 4 == 0 ? 0.16 : 0.11) * (0.85 + 0.3 * rng.unit());
            t.tone(at + e * beat / 2, beat / 2,
                   midiToHz(song.root + chord[std::size_t(step)] + octave), amp, Timbre::Pluck);
        }
        if (c % 2 == 1) {
            t.tone(at + 6 * beat, beat, midiToHz(song.root + chord.back() + 24), 0.07,
                   Timbre::Bell);
        }
    }
    // A soft echo, wrapping like the notes.
    const std::vector<float> dry = t.s;
    const std::size_t n = dry.size();
    const auto d1 = static_cast<std::size_t>(beat * 0.75 * kRate);
    const auto d2 = static_cast<std::size_t>(beat * 1.5 * kRate);
    for (std::size_t i = 0; i < n; ++i) {
        t.s[i] = dry[i] + 0.25f * dry[(i + n - d1) % n] + 0.12f * dry[(i + n - d2) % n];
    }
    t.normalise(0.6f);
    return t;
}

std::vector<Song> songs() {
    return {
        // C major: Cmaj7, Am7, Fmaj7, G6, Em7, Am7, Dm7, Gsus — 16 bars at 72 bpm, 53 s.
        {"Mill Morning",
         72,
         60,
         {{0, 4, 7, 11},
          {-3, 0, 4, 7},
          {5, 9, 12, 16},
          {7, 11, 14, 16},
          {4, 7, 11, 14},
          {-3, 0, 4, 7},
          {2, 5, 9, 12},
          {7, 12, 14, 17}},
         0x1234abcdull},
        // F lydian-ish: Fmaj9, Dm9, Bbmaj7, C6 twice over — 16 bars at 64 bpm, 60 s.
        {"Quiet Letters",
         64,
         53,
         {{0, 4, 7, 14},
          {-3, 0, 4, 11},
          {-7, -3, 0, 4},
          {-5, -1, 2, 4},
          {0, 4, 7, 11},
          {-3, 0, 4, 7},
          {-7, -3, 0, 2},
          {-5, 0, 2, 7}},
         0x77aa55ccull},
    };
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: glyph_synth OUTPUT_DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out / "Sounds", ec);
    fs::create_directories(out / "Music", ec);
    for (const auto& e : effects()) {
        const auto path = (out / "Sounds" / (e.name + ".ogg")).string();
        if (!writeOgg(path, e.track.s, kRate, kEffectQuality)) {
            std::fprintf(stderr, "glyph_synth: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    for (const auto& song : songs()) {
        // Each file holds one whole period of the wrapped buffer, so its end meets its start.
        const auto path = (out / "Music" / (song.name + ".ogg")).string();
        if (!writeOgg(path, compose(song).s, kRate, kMusicQuality)) {
            std::fprintf(stderr, "glyph_synth: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

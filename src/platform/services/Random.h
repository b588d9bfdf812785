#pragma once

#include <cstdint>
#include <random>

namespace glyph {

// A seedable source of random numbers. The sequence depends only on the seed and on
// std::mt19937_64 (fixed by the standard), not on the library's distributions, so a seed
// gives the same numbers on every machine.
class Random {
public:
    static constexpr std::uint64_t kDefaultSeed = 5489u;

    explicit Random(std::uint64_t seed = kDefaultSeed) : engine_(seed) {}
    void seed(std::uint64_t seed) { engine_.seed(seed); }

    // A uniform whole number from `first` (inclusive) towards `secondExclusive`
    // (exclusive). The bounds may come in either order: (-50, -75) gives -50 .. -74.
    // Equal bounds give `first`.
    int randomInt(int first, int secondExclusive);
    // A uniform number in [0, 1).
    float randomFloat01();
    // A uniform number in [lo, hi).
    float randomRange(float lo, float hi) { return lo + (hi - lo) * randomFloat01(); }
    std::uint64_t next() { return engine_(); }

private:
    // Uniform in [0, bound), bound > 0, without modulo bias.
    std::uint64_t below(std::uint64_t bound);

    std::mt19937_64 engine_;
};

} // namespace glyph

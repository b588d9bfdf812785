#include "platform/services/Random.h"

namespace glyph {

std::uint64_t Random::below(std::uint64_t bound) {
    // Reject the top partial block of 2^64 so every value is equally likely.
    const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % bound + 1) % bound;
    std::uint64_t x = engine_();
    while (x > limit) {
        x = engine_();
    }
    return x % bound;
}

int Random::randomInt(int first, int secondExclusive) {
    if (first == secondExclusive) {
        return first;
    }
    const std::int64_t a = first, b = secondExclusive;
    if (a < b) {
        return static_cast<int>(
            a + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(b - a))));
    }
    return static_cast<int>(a -
                            static_cast<std::int64_t>(below(static_cast<std::uint64_t>(a - b))));
}

float Random::randomFloat01() {
    // The top 24 bits: every float of the form k / 2^24, never 1.
    return static_cast<float>(engine_() >> 40) * (1.0f / 16777216.0f);
}

} // namespace glyph

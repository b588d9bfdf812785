/*
 * Colour arithmetic for judging legibility: parse a hex colour, flatten a translucent one over its
 * background, then compare the luminances of the two. The functions keep no state, and channels
 * run from 0 to 1.
 */
#include "platform/ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace glyph {

namespace {

// Undoes the sRGB transfer curve, as luminance weights apply to linear light. Clamping first keeps
// the ratio within 1 to 21.
float linear(float channel) {
    const float c = std::clamp(channel, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

float relativeLuminance(Color c) {
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrastRatio(Color a, Color b) {
    const float la = relativeLuminance(a);
    const float lb = relativeLuminance(b);
    // Taking the larger and smaller value makes the argument order irrelevant. White and black
    // give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color blendOver(Color top, Color under) {
    const float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a),
            top.b * a + under.b * (1 - a), 1};
}

std::optional<Color> parseHexColor(std::string_view text) {
    // The length is checked first, so every index used below, including text[0], is within the
    // text.
    if (text.size() != 4 && text.size() != 7) {
        return std::nullopt;
    }
    if (text[0] != '#') {
        return std::nullopt;
    }
    const bool shortForm = text.size() == 4;
    float channel[3];
    for (int i = 0; i < 3; ++i) {
        int value = 0;
        if (shortForm) {
            const int d = hexDigit(text[static_cast<std::size_t>(1 + i)]);
            if (d < 0) {
                return std::nullopt;
            }
            // Repeats the digit, since d * 17 is d * 16 + d: 8 becomes 136, the same as 88 in the
            // long form.
            value = d * 17;
        } else {
            const int hi = hexDigit(text[static_cast<std::size_t>(1 + 2 * i)]);
            const int lo = hexDigit(text[static_cast<std::size_t>(2 + 2 * i)]);
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            value = hi * 16 + lo;
        }
        channel[i] = static_cast<float>(value) / 255.0f;
    }
    return Color{channel[0], channel[1], channel[2], 1};
}

} // namespace glyph

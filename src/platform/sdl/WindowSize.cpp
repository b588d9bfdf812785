/*
 * Checks window sizes and clamps them, converting the drawable's pixel limit into window units
 * separately for each side.
 */
#include "platform/sdl/WindowSize.h"

#include <algorithm>

namespace glyph {

namespace {

// The largest window side whose drawable side stays within kMaxSide.
int maxWindowSide(int window, int pixels) {
    if (window <= 0 || pixels <= window) {
        return WindowSize::kMaxSide;
    }
    // Multiplied in 64 bits, since the product can overflow int; 1000 units at 2000 pixels gives
    // 4096.
    return std::max(
        1, static_cast<int>(static_cast<long long>(WindowSize::kMaxSide) * window / pixels));
}

} // namespace

bool WindowSize::drawable(WindowSize window, WindowSize pixels) {
    return pixels.width > 0 && pixels.height > 0 && pixels.width <= kMaxSide &&
           pixels.height <= kMaxSide && window.width >= kMinWidth && window.height >= kMinHeight;
}

WindowSize WindowSize::clamped(WindowSize window, WindowSize pixels) {
    // Keeps the upper bound from falling below the lower, which std::clamp requires.
    const int maxW = std::max(kMinWidth, maxWindowSide(window.width, pixels.width));
    const int maxH = std::max(kMinHeight, maxWindowSide(window.height, pixels.height));
    return {std::clamp(window.width, kMinWidth, maxW), std::clamp(window.height, kMinHeight, maxH)};
}

} // namespace glyph

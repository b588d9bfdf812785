#pragma once

namespace glyph {

// The sizes the game draws a window at. Past the largest, a drawable would have to come
// from the GL driver or the software renderer at any size the window system hands out
// (32767 × 32767 pixels is 4 GiB); below the smallest, the canvas, scaled by the height,
// shrinks texts and pictures to nothing.
struct WindowSize {
    // 8192 a side: an 8K screen (7680 × 4320) in either orientation, at most 256 MiB for
    // the frame, and within what every GL driver of today takes as a texture and viewport
    // side (llvmpipe: 16384).
    static constexpr int kMaxSide = 8192;
    // A sixth of the canvas's 1080 × 1920 reference.
    static constexpr int kMinWidth = 180;
    static constexpr int kMinHeight = 320;

    int width = 0;
    int height = 0;

    // Whether a window `window` large (SDL's units) with a drawable of `pixels` can be
    // drawn: its drawable within the largest side, the window not below the smallest.
    static bool drawable(WindowSize window, WindowSize pixels);
    // The window size to ask for instead of `window`: clamped so that its drawable is
    // within bounds (the drawable keeps its ratio to the window, a high density screen's).
    static WindowSize clamped(WindowSize window, WindowSize pixels);
};

} // namespace glyph

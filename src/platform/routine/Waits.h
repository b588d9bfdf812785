#pragma once

namespace glyph {

// What a routine can co_await (see Routine.h). A wait holds only its length, so one made
// once can be awaited again and again:
//   WaitForSeconds w(0.6f);
//   for (;;) { spawn(); co_await w; }

// Seconds of game time: scaled by the time scale, frozen while it is 0. A wait of 0 or
// less resumes in the next frame.
struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
};

// Seconds of real time: runs on while the time scale is 0.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
};

// Resumes in the routine step of the next frame, whatever the time scale.
struct WaitForFrame {};

} // namespace glyph

#pragma once

#include <cmath>
#include <cstdint>

namespace glyph {

// The world's clocks. Game time is scaled by timeScale; real time is not.
//
// Frames of one length (and, for game time, at one time scale) are counted, and the clocks
// are worked out from the count: at a fixed 60 fps, real time after n frames is exactly
// n / 60 however long the game runs, and so is game time while the scale is 1, where
// adding 1/60 each frame drifts (999.999999999 after 1000 s).
struct Time {
    double gameTime = 0;     // seconds of scaled time since start
    double realTime = 0;     // seconds of unscaled time since start
    float deltaTime = 0;     // scaled frame time of the current frame
    float realDeltaTime = 0; // unscaled frame time of the current frame
    float timeScale = 1;
    std::uint64_t frameCount = 0; // frames begun so far; the first frame is 1
    int targetFrameRate = 60;

    void advance(double realDt) {
        realDeltaTime = static_cast<float>(realDt);
        deltaTime = static_cast<float>(realDt * timeScale);
        if (realDt != dt_) {
            dt_ = realDt;
            rate_ = stepRate(realDt);
            real_.restart(realTime);
            game_.restart(gameTime);
        }
        if (timeScale != scale_) {
            scale_ = timeScale;
            game_.restart(gameTime);
        }
        realTime = real_.next(realTime, realDt, 1.0, rate_);
        gameTime = game_.next(gameTime, realDt, timeScale, rate_);
        ++frameCount;
    }

private:
    // Frames counted since `start`.
    struct Run {
        double start = 0;
        double last = 0; // what this run last set the clock to
        std::uint64_t frames = 0;

        void restart(double now) {
            start = last = now;
            frames = 0;
        }
        double next(double now, double dt, double scale, double rate) {
            if (now != last) { // set by hand
                restart(now);
            }
            const double n = static_cast<double>(++frames);
            // A frame of exactly 1/rate s divides, so n frames are n / rate to the last bit.
            last = start + (rate > 0 ? n * scale / rate : n * dt * scale);
            return last;
        }
    };

    // The whole number of frames per second whose frame is exactly `dt`, or 0.
    static double stepRate(double dt) {
        if (!(dt > 0)) {
            return 0;
        }
        const double rate = std::round(1.0 / dt);
        return rate >= 1 && rate <= 1e6 && 1.0 / rate == dt ? rate : 0;
    }

    double dt_ = -1;
    float scale_ = 1;
    double rate_ = 0;
    Run real_;
    Run game_;
};

} // namespace glyph

#pragma once

#include <cmath>
#include <cstdint>

namespace glyph {

// The world's clocks. Game time is scaled by timeScale; real time is not.
//
// Frames of one length at one time scale are counted, and the clocks are worked out from
// the count: at a fixed 60 fps with a time scale of 1, game time after n frames is exactly
// n / 60 however long the game runs, where adding 1/60 each frame drifts (999.999999999
// after 1000 s).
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
        // A new run when the frame length or the time scale changes, or when someone set
        // the clocks by hand.
        if (realDt != run_.dt || timeScale != run_.scale || gameTime != run_.game ||
            realTime != run_.real) {
            run_ = Run{realDt, timeScale, gameTime, realTime, 0, stepRate(realDt), 0, 0};
        }
        ++run_.frames;
        const double n = static_cast<double>(run_.frames);
        // A frame of exactly 1/rate s divides, so n frames are n / rate to the last bit.
        realTime = run_.realStart + (run_.rate > 0 ? n / run_.rate : n * realDt);
        gameTime =
            run_.gameStart + (run_.rate > 0 ? n * timeScale / run_.rate : n * realDt * timeScale);
        run_.real = realTime;
        run_.game = gameTime;
        ++frameCount;
    }

private:
    struct Run {
        double dt = -1;
        float scale = 1;
        double gameStart = 0;
        double realStart = 0;
        std::uint64_t frames = 0;
        double rate = 0; // frames per second when dt is exactly 1/rate, else 0
        double game = 0; // the clocks as this run last set them
        double real = 0;
    };

    // The whole number of frames per second whose frame is exactly `dt`, or 0.
    static double stepRate(double dt) {
        if (!(dt > 0)) {
            return 0;
        }
        const double rate = std::round(1.0 / dt);
        return rate >= 1 && rate <= 1e6 && 1.0 / rate == dt ? rate : 0;
    }

    Run run_;
};

} // namespace glyph

#pragma once

#include <cstdint>

namespace glyph {

// The world's clocks. Game time is scaled by timeScale; real time is not.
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
        realTime += realDt;
        gameTime += realDt * timeScale;
        ++frameCount;
    }
};

} // namespace glyph

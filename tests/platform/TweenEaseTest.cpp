/*
 * Checks the easing curves against reference formulas in double precision, then checks how running
 * tweens apply them. The first test calls the evaluation function directly for each entry of a
 * table. The other two create tweens in a world and step it in frames of a sixtieth of a second,
 * so a frame count divided by 60 is the elapsed time.
 */
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace glyph;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Overshoot of the Back curves: a larger value swings further beyond the start or end value.
constexpr double kBack = 1.70158;

// Pairs an ease with its reference formula; the name only labels failures in the trace.
struct Curve {
    const char* name;
    Ease ease;
    std::function<double(double)> penner;
};

// Penner's curves as published, on a unit change.
const Curve kCurves[] = {
    {"Linear", Ease::Linear, [](double t) { return t; }},
    {"InQuad", Ease::InQuad, [](double t) { return t * t; }},
    {"OutQuad", Ease::OutQuad, [](double t) { return -t * (t - 2); }},
    {"InOutQuad", Ease::InOutQuad,
     [](double t) { return t < 0.5 ? 2 * t * t : -2 * t * t + 4 * t - 1; }},
    {"InCubic", Ease::InCubic, [](double t) { return t * t * t; }},
    {"OutCubic", Ease::OutCubic, [](double t) { return std::pow(t - 1, 3) + 1; }},
    {"InOutCubic", Ease::InOutCubic,
     [](double t) { return t < 0.5 ? 4 * t * t * t : 4 * std::pow(t - 1, 3) + 1; }},
    {"InQuint", Ease::InQuint, [](double t) { return std::pow(t, 5); }},
    {"OutQuint", Ease::OutQuint, [](double t) { return std::pow(t - 1, 5) + 1; }},
    {"InOutQuint", Ease::InOutQuint,
     [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 16 * std::pow(t - 1, 5) + 1; }},
    {"InSine", Ease::InSine, [](double t) { return 1 - std::cos(t * kPi / 2); }},
    {"OutSine", Ease::OutSine, [](double t) { return std::sin(t * kPi / 2); }},
    {"InOutSine", Ease::InOutSine, [](double t) { return -(std::cos(kPi * t) - 1) / 2; }},
    {"InBack", Ease::InBack, [](double t) { return t * t * ((kBack + 1) * t - kBack); }},
    {"OutBack", Ease::OutBack,
     [](double t) {
         // Measured back from the end: t = 1 gives u = 0 and exactly 1, while t = 0 gives u = -1
         // and cancels to 0.
         const double u = t - 1;
         return u * u * ((kBack + 1) * u + kBack) + 1;
     }},
    {"InOutBack", Ease::InOutBack,
     [](double t) {
         // The in-out form uses a larger overshoot, as each half covers only half of the change.
         const double s = kBack * 1.525;
         const double u = 2 * t;
         // The halves meet at t = 0.5: u = 1 gives 0.5 * (s + 1 - s) = 0.5, and v = -1 gives 0.5 *
         // (-1 + 2) = 0.5.
         if (u < 1) {
             return 0.5 * u * u * ((s + 1) * u - s);
         }
         const double v = u - 2;
         return 0.5 * (v * v * ((s + 1) * v + s) + 2);
     }},
};

constexpr double kFrame = 1.0 / 60.0;

} // namespace

TEST(EaseCurves, EndPointsAndInnerValuesMatchPenner) {
    for (const Curve& c : kCurves) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(evaluate(c.ease, 0.0f), 0.0, 1e-6);
        EXPECT_NEAR(evaluate(c.ease, 1.0f), 1.0, 1e-6);
        // One point on each side of the middle, so both halves of the in-out curves count.
        for (float t : {0.3f, 0.8f}) {
            EXPECT_NEAR(evaluate(c.ease, t), c.penner(t), 1e-5) << "t=" << t;
        }
    }
}

TEST(EaseCurves, TweensUseOutQuadUnlessToldOtherwise) {
    World world;
    float plain = 0, linear = 0;
    // The empty handle ties the tween to no node, and it must still run.
    world.tweens().floatTo(
        {}, [&] { return plain; }, [&](float v) { plain = v; }, 100, 1.0f);
    world.tweens()
        .floatTo(
            {}, [&] { return linear; }, [&](float v) { linear = v; }, 100, 1.0f)
        .ease(Ease::Linear);
    // 30 frames make 0.5 s, half of each tween's duration.
    for (int i = 0; i < 30; ++i) {
        world.frame(kFrame);
    }
    EXPECT_NEAR(plain, 75.0f, 0.01f); // OutQuad(0.5) = 0.75
    EXPECT_NEAR(linear, 50.0f, 0.01f);
}

TEST(EaseCurves, OutBackOvershootsMidwayAndLandsOnTheEnd) {
    World world;
    Node* n = world.createNode("n");
    world.tweens().localPosition(*n, {100, 0, 0}, 1.0f).ease(Ease::OutBack);
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        world.frame(kFrame);
        peak = std::max(peak, n->localPosition().x);
        // Here u = -0.4, so the curve gives 0.16 * (2.70158 * -0.4 + 1.70158) + 1, or about
        // 1.0994.
        if (i + 1 == 36) { // t = 0.6: OutBack is about 1.099 there
            EXPECT_NEAR(n->localPosition().x, 109.9f, 0.1f);
        }
    }
    EXPECT_GT(peak, 109.0f);
    // Compared exactly: the last frame must land on the target itself, without a rounding
    // remainder from the summed frame times.
    EXPECT_EQ(n->localPosition().x, 100.0f);
}

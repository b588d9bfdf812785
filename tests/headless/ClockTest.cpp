// The headless clock: whole frames counted, times derived from the count.
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace glyph;

// Compares with == on purpose: 1/60 has no exact binary form, so a running sum of frame times
// would drift, while n / 60 is rounded just once per frame.
TEST(HeadlessClock, EveryFrameIsExactlyItsCountOverSixtyForAMillionSeconds) {
    Time t;
    std::uint64_t wrong = 0;
    std::uint64_t firstWrong = 0;
    for (std::uint64_t n = 1; n <= 60'000'000; ++n) {
        t.advance(HeadlessBackend::kFrameTime);
        const double expected = static_cast<double>(n) / 60;
        if (t.gameTime != expected || t.realTime != expected) {
            // The post-increment is zero only at the first mismatch, so later ones raise the count
            // but leave the recorded frame alone.
            firstWrong = wrong++ == 0 ? n : firstWrong;
        }
    }
    EXPECT_EQ(wrong, 0u) << "first at frame " << firstWrong;
    EXPECT_EQ(t.gameTime, 1e6);
    EXPECT_EQ(t.frameCount, 60'000'000u);
}

// Game time gains 60/60, then 2 * 30/60, then nothing for 7 frames, then 90/60, which makes 3.5.
// Real time ignores the scale: 60 + 30 + 7 + 90 = 187 frames.
TEST(HeadlessClock, TimeScaleBendsOnlyGameTime) {
    Time t;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            t.advance(1.0 / 60);
        }
    };
    frames(60);
    t.timeScale = 2;
    frames(30);
    EXPECT_EQ(t.gameTime, 2.0);
    EXPECT_EQ(t.realTime, 1.5);
    t.timeScale = 0;
    frames(7);
    EXPECT_EQ(t.gameTime, 2.0);
    t.timeScale = 1;
    frames(90);
    EXPECT_EQ(t.gameTime, 3.5);
    // Real time never left the frame count.
    EXPECT_EQ(t.realTime, 187.0 / 60);
}

TEST(HeadlessClock, ClocksSetByHandAndUnevenFramesStillAdd) {
    Time t;
    t.advance(1.0 / 60);
    // Writing one clock moves that clock alone: the next frame adds to the 10, while game time
    // goes on to exactly 2/60.
    t.realTime = 10; // as tests and tools may do
    t.advance(1.0 / 60);
    EXPECT_EQ(t.realTime, 10 + 1.0 / 60);
    EXPECT_EQ(t.gameTime, 2.0 / 60);
    // A window's frames differ in length: they add up as they come.
    t.advance(0.02);
    t.advance(0.013);
    EXPECT_DOUBLE_EQ(t.gameTime, 2.0 / 60 + 0.033);
    EXPECT_EQ(t.frameCount, 4u);
}

TEST(HeadlessClock, TheWorldAndTheDumpKeepTheFrameCount) {
    HeadlessBackend backend{HeadlessConfig{}};
    for (int i = 0; i < 60000; ++i) {
        backend.step();
    }
    EXPECT_EQ(backend.world().time().gameTime, 1000.0);
    EXPECT_EQ(backend.clock(), backend.world().time().gameTime);
    const auto dump = backend.dump();
    EXPECT_EQ(dump["time"].get<double>(), 1000.0); // was 999.999999999
    EXPECT_EQ(dump["frame"].get<std::uint64_t>(), 60000u);
}

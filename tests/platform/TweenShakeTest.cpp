/*
 * Runs shakeRotation tweens at 60 frames a second and checks the rotation left on the node after
 * each frame. Most tests get their samples from shakePath, which builds a fresh World for each
 * call, so runs share no state and two paths can be compared whole. In a path, index i holds the
 * rotation after frame i + 1.
 */
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace glyph;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The rotation after each frame of a shake that starts at `start` degrees.
std::vector<float> shakePath(float start, float duration, float strength, int vibrato,
                             float randomness, bool fadeOut, std::uint64_t seed,
                             int* completed = nullptr) {
    World world;
    Node* n = world.createNode("n");
    n->setLocalRotation(start);
    world.tweens()
        .shakeRotation(*n, duration, strength, vibrato, randomness, fadeOut)
        .seed(seed)
        .onComplete([completed] {
            // Null for callers that only want the path.
            if (completed) {
                ++*completed;
            }
        });
    std::vector<float> path;
    // Rounded, not truncated, so a product just under a whole number loses no frame. For 0.5 s
    // this gives 30 + 5 = 35 frames; the extra five show that the node stays at rest and
    // completion does not come twice.
    const int frames = static_cast<int>(std::lround(duration * 60)) + 5;
    for (int i = 0; i < frames; ++i) {
        world.frame(kFrame);
        path.push_back(n->localRotation());
    }
    return path;
}

// Largest distance from `start` over the half-open index range [from, to), cut off at the end of
// the path; an empty range gives 0.
float largestSwing(const std::vector<float>& path, float start, std::size_t from, std::size_t to) {
    float m = 0;
    for (std::size_t i = from; i < to && i < path.size(); ++i) {
        m = std::max(m, std::abs(path[i] - start));
    }
    return m;
}

} // namespace

TEST(ShakeRotation, EndsExactlyWhereItStartedAfterSwingingWithinStrength) {
    struct Case {
        float start, strength, randomness;
        int vibrato;
        bool fadeOut;
    };
    const Case cases[] = {
        {0, 20, 90, 10, true},  {0, 20, 0, 10, false}, {30, 15, 180, 25, true},
        {-45, 5, 45, 4, false}, {0, 90, 90, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " randomness " << c.randomness
                                        << " vibrato " << c.vibrato);
        int completed = 0;
        const std::vector<float> path =
            shakePath(c.start, 0.5f, c.strength, c.vibrato, c.randomness, c.fadeOut, 7, &completed);
        EXPECT_EQ(path[29], c.start); // frame 30 ends it
        EXPECT_EQ(path.back(), c.start);
        EXPECT_EQ(completed, 1);
        // Indices 0 to 28, leaving out the final frame. With strength 20 the swing must exceed 4,
        // so a shake that barely moves fails, and may reach 20.002 to allow for float rounding.
        const float swing = largestSwing(path, c.start, 0, 29);
        EXPECT_GT(swing, 0.2f * c.strength);
        EXPECT_LE(swing, c.strength * 1.0001f);
    }
}

TEST(ShakeRotation, FullStrengthWithoutRandomnessAndFadingWhenAsked) {
    // Five swings of 0.1 s; without randomness each reaches the full strength, turn by turn.
    const std::vector<float> steady = shakePath(0, 0.5f, 20, 10, 0, false, 1);
    // Index 5 is frame 6, at 0.1 s, where the first swing peaks; index 11 is the next peak, on the
    // other side, so the two cancel. The absolute value leaves the first direction open.
    EXPECT_NEAR(std::abs(steady[5]), 20.0f, 1e-3f);
    EXPECT_NEAR(steady[5] + steady[11], 0.0f, 1e-3f);
    const std::vector<float> fading = shakePath(0, 1.0f, 20, 10, 0, true, 1);
    // Compares the first quarter of the 60 frames with frames 46 to 59; frame 60 is back at the
    // start.
    EXPECT_GT(largestSwing(fading, 0, 0, 15), 2 * largestSwing(fading, 0, 45, 59));
}

TEST(ShakeRotation, TheSeedDecidesThePath) {
    EXPECT_EQ(shakePath(0, 0.5f, 20, 10, 90, true, 42), shakePath(0, 0.5f, 20, 10, 90, true, 42));
    EXPECT_NE(shakePath(0, 0.5f, 20, 10, 90, true, 42), shakePath(0, 0.5f, 20, 10, 90, true, 43));

    // Without an explicit seed, the manager's generator decides, and seedRandom resets it.
    auto unseeded = [](std::uint32_t managerSeed) {
        // A new world each time, so the manager's seed is the only thing that differs between
        // calls.
        World world;
        world.tweens().seedRandom(managerSeed);
        Node* n = world.createNode("n");
        world.tweens().shakeRotation(*n, 0.3f, 30);
        std::vector<float> path;
        for (int i = 0; i < 18; ++i) {
            world.frame(kFrame);
            path.push_back(n->localRotation());
        }
        return path;
    };
    EXPECT_EQ(unseeded(5), unseeded(5));
    EXPECT_NE(unseeded(5), unseeded(6));
}

TEST(ShakeRotation, KilledCompletingReturnsToTheStart) {
    World world;
    Node* n = world.createNode("n");
    n->setLocalRotation(12);
    TweenHandle h = world.tweens().shakeRotation(*n, 1.0f, 40, 10, 0, false);
    for (int i = 0; i < 8; ++i) {
        world.frame(kFrame);
    }
    // Makes sure the node is off its start, or the check after the kill would prove nothing.
    EXPECT_NE(n->localRotation(), 12.0f);
    world.tweens().kill(h, true);
    EXPECT_EQ(n->localRotation(), 12.0f);
}

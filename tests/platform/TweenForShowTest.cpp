// Tweens made for show under the player's reduced motion: they stand at their end at once
// and still end on time; shakes keep still; tweens that carry the game's state move as ever.
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

using namespace glyph;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class TweenForShow : public ::testing::Test {
protected:
    void frames(int count) { glyph::test::frames(world, count, kFrame); }
    World world;
    TweenManager& tw = world.tweens();
};

TEST_F(TweenForShow, WithReducedMotionItStandsAtItsEndAtOnceAndCompletesOnTime) {
    const struct {
        const char* name;
        bool reduced;
        bool forShow;
        float afterOneFrame; // x after the first frame of a 1 s move from 0 to 100
    } cases[] = {
        {"for show, reduced", true, true, 100},
        {"for show, full motion", false, true, 100.0f / 60},
        {"not for show, reduced", true, false, 100.0f / 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.presentation().reducedMotion = c.reduced;
        Node* n = world.createNode("n");
        int completed = 0;
        Tween t = tw.localPosition(*n, {100, 0, 0}, 1.0f).ease(Ease::Linear);
        if (c.forShow) {
            t.forShow();
        }
        t.onComplete([&completed] { ++completed; });
        frames(1);
        EXPECT_NEAR(n->localPosition().x, c.afterOneFrame, 0.5f);
        frames(57);
        EXPECT_EQ(completed, 0) << "ends on its own time, not at once";
        frames(4);
        EXPECT_EQ(completed, 1);
        EXPECT_FLOAT_EQ(n->localPosition().x, 100);
        world.destroyImmediate(n);
    }
}

// A refused building's shake, and the switch flipped while a bounce runs.
TEST_F(TweenForShow, AShakeKeepsStillAndTheSwitchTakesEffectMidTween) {
    world.presentation().reducedMotion = true;
    Node* shaken = world.createNode("shaken");
    shaken->setLocalRotation(10);
    bool shakeDone = false;
    tw.shakeRotation(*shaken, 0.3f, 40, 50).forShow().onComplete([&] { shakeDone = true; });
    for (int i = 0; i < 20; ++i) {
        frames(1);
        EXPECT_FLOAT_EQ(shaken->localRotation(), 10) << "frame " << i;
    }
    EXPECT_TRUE(shakeDone);

    world.presentation().reducedMotion = false;
    Node* bounced = world.createNode("bounced");
    bounced->setLocalScale({0, 0, 1});
    tw.localScale(*bounced, {1, 1, 1}, 1.0f).ease(Ease::Linear).forShow();
    frames(30);
    EXPECT_NEAR(bounced->localScale().x, 0.5f, 0.02f);
    world.presentation().reducedMotion = true;
    frames(1);
    EXPECT_FLOAT_EQ(bounced->localScale().x, 1);
}

} // namespace

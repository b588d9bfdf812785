/*
 * Checks how SkeletonAnimation plays keyframe clips from a ClipLibrary onto a node, and how the
 * library loads them from JSON. The fixture publishes its library through the world's services and
 * gives a building a "Visual" child whose rest pose the clips modify. Tests set or queue clips,
 * move time on with world frames or with advance(), and read the node's transform. The last test
 * uses the library alone, without a world.
 */
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/core/World.h"
#include "platform/services/MemoryTextResources.h"
#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include <string>

using namespace glyph;

namespace {

// Half of this step is also the margin on each side of a switch in the queue timing test.
constexpr float kFrame = 1.0f / 60.0f;

// A building's picture: "appear" grows it in 0.5 s, "idle" sways it for 1 s.
constexpr const char* kClips = R"({
  "appear": {"duration": 0.5, "keys": [{"t": 0, "scale": 0}, {"t": 0.5, "scale": 1}]},
  "idle":   {"keys": [{"t": 0, "rotation": 0, "offset": [0, 0]},
                      {"t": 0.5, "rotation": 10, "offset": [0, 20]},
                      {"t": 1, "rotation": 0, "offset": [0, 0]}]},
  "blink":  {"duration": 0.25, "keys": [{"t": 0, "scale": [1, 0.5]}]}
})";

struct Skeleton : ::testing::Test {
    void SetUp() override {
        world.log().setSink(nullptr);
        ASSERT_TRUE(clips.loadJson(kClips, "test clips", world.log()));
        world.services().clips = &clips;
        building = world.createNode("Building");
        visual = building->createChild("Visual");
        // The rest pose is neither zero nor one, so a clip that replaced it would be noticed: clip
        // scale 1 must give 2, and offset y 10 must give 17.
        visual->setLocalPosition({5, 7, 0});
        visual->setLocalScale({2, 2, 1});
        anim = building->addComponent<SkeletonAnimation>();
    }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole
        // number does not lose one; 0.25 s gives 15.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            world.frame(kFrame);
        }
    }
    // Counts over the whole log, which the tests using it never clear, so expected values add up
    // through a test.
    int warnings() {
        int n = 0;
        for (const LogLine& l : world.log().lines()) {
            n += l.level == LogLevel::Warning;
        }
        return n;
    }

    World world;
    ClipLibrary clips;
    Node* building = nullptr;
    Node* visual = nullptr;
    SkeletonAnimation* anim = nullptr;
};

} // namespace

TEST_F(Skeleton, OnceClipThenQueuedLoop) {
    world.frame(kFrame); // first frame: the component starts
    anim->setAnimation(0, "appear", false);
    anim->addAnimation(0, "idle", true);
    EXPECT_EQ(anim->currentName(), "appear");
    EXPECT_FALSE(anim->currentLoop());
    ASSERT_EQ(anim->queueSize(), 1u);
    EXPECT_EQ(anim->queue()[0].name, "idle");
    EXPECT_TRUE(anim->queue()[0].loop);
    // The pose applies at once: no frame shows the picture at full size.
    EXPECT_FLOAT_EQ(visual->localScale().x, 0);

    // 15 frames reach the middle of the 0.5 s clip; the next 15 reach its end.
    run(0.25f);
    EXPECT_NEAR(visual->localScale().x, 1.0f, 1e-3f); // half of the rest scale 2
    run(0.25f);
    EXPECT_EQ(anim->currentName(), "idle"); // queued clip took over when appear ended
    EXPECT_TRUE(anim->currentLoop());
    EXPECT_EQ(anim->queueSize(), 0u);
    EXPECT_NEAR(anim->currentTime(), 0.0f, 1e-3f);
    EXPECT_NEAR(visual->localScale().x, 2.0f, 1e-3f); // appear's last pose kept by idle

    // A quarter second into idle is halfway to its key at 0.5 s: rotation 5 of 10 and offset y 10
    // of 20, added to the rest y of 7. The x offset is 0, so x stays at 5.
    run(0.25f);
    EXPECT_NEAR(visual->localRotation(), 5.0f, 0.05f);
    EXPECT_NEAR(visual->localPosition().y, 7 + 10.0f, 0.1f);
    EXPECT_NEAR(visual->localPosition().x, 5.0f, 1e-4f);
    run(1.0f); // a whole loop later, the same pose
    EXPECT_EQ(anim->currentName(), "idle");
    EXPECT_NEAR(visual->localRotation(), 5.0f, 0.05f);
}

TEST_F(Skeleton, OnceClipHoldsItsLastPoseWithNothingQueued) {
    anim->setAnimation(0, "idle", false);
    run(0.5f);
    // The total is 2.5 s on a 1 s clip. Held at its end the rotation is 0; had it looped, it would
    // be at 0.5 s with rotation 10.
    run(2.0f);
    EXPECT_EQ(anim->currentName(), "idle");
    EXPECT_TRUE(anim->isComplete());
    EXPECT_NEAR(visual->localRotation(), 0.0f, 1e-3f);
    anim->setAnimation(0, "appear", false); // replaces, and empties the queue
    anim->addAnimation(0, "idle", true);
    anim->setAnimation(0, "appear", false);
    EXPECT_EQ(anim->queueSize(), 0u);
    // Runs well past the 0.5 s clip, so an idle left in the queue would have taken over by now.
    run(1.0f);
    EXPECT_EQ(anim->currentName(), "appear");
}

// A delay of zero or less counts from the end of the current clip: 0.5 - 0.25 switches at 0.25 s.
// A positive delay counts from its start. After a loop, the end means the end of the round in
// progress: 1.5 s into the 1 s idle leaves 0.5 s.
TEST_F(Skeleton, QueueTimingWithDelaysAndAfterLoops) {
    const struct {
        const char* name;
        const char* first;
        bool firstLoops;
        float delay;
        float played;     // seconds of the first clip before the queue call
        float switchesAt; // seconds after the queue call
    } cases[] = {
        {"after a once clip", "appear", false, 0, 0, 0.5f},
        {"negative delay ends early", "appear", false, -0.25f, 0, 0.25f},
        {"positive delay counts from the start", "appear", false, 0.1f, 0, 0.1f},
        {"after the loop in progress", "idle", true, 0, 1.5f, 0.5f},
        {"after a clip that already ended: next frame", "idle", false, 0, 2.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the clip and empties the queue, so the cases can share one component without
        // affecting each other.
        anim->setAnimation(0, c.first, c.firstLoops);
        anim->advance(c.played);
        anim->addAnimation(0, "blink", false, c.delay);
        if (c.switchesAt > 0) {
            // Stops half a frame before the switch, then steps a whole frame to land half a frame
            // after it. This keeps float rounding from deciding the result, and blink's own time
            // stays under one frame.
            anim->advance(c.switchesAt - 0.5f * kFrame);
            EXPECT_EQ(anim->currentName(), c.first);
            anim->advance(kFrame);
        } else {
            anim->advance(0.5f * kFrame);
        }
        EXPECT_EQ(anim->currentName(), "blink");
        EXPECT_LT(anim->currentTime(), kFrame); // starts from its top
    }
}

// Each refused call logs one warning and leaves the playing clip and the queue as they were. Track
// 1 is refused even though "idle" exists.
TEST_F(Skeleton, UnknownClipOrTrackWarnsAndPlaysNothing) {
    anim->setAnimation(0, "appear", false);
    anim->setAnimation(0, "nope", true);
    anim->addAnimation(0, "nope", true);
    anim->setAnimation(1, "idle", true);
    EXPECT_EQ(warnings(), 3);
    EXPECT_EQ(anim->currentName(), "appear");
    EXPECT_EQ(anim->queueSize(), 0u);

    // Takes away both the component's own library and the one in the services, so even a known
    // clip name cannot play. This adds the fourth warning.
    SkeletonAnimation* bare = world.createNode("Bare")->addComponent<SkeletonAnimation>();
    bare->setLibrary(nullptr);
    world.services().clips = nullptr; // no library at all
    bare->setAnimation(0, "appear", false);
    EXPECT_EQ(bare->currentName(), "");
    EXPECT_EQ(warnings(), 4);
}

TEST_F(Skeleton, PosesItsOwnNodeWithoutAVisualAndClipsFromCode) {
    AnimationClip spin;
    spin.duration = 1;
    // The single scale key holds for the whole clip, so y is 3 at any time. Rotation a quarter of
    // the way from 0 to 360 is 90.
    spin.rotationKey(0, 0).rotationKey(1, 360).scaleKey(0, {1, 3});
    clips.define("spin", spin);
    Node* plain = world.createNode("Plain");
    plain->setLocalPosition({1, 2, 0});
    auto* a = plain->addComponent<SkeletonAnimation>();
    a->setAnimation(0, "spin", true);
    a->advance(0.25f);
    EXPECT_NEAR(plain->localRotation(), 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(plain->localScale().y, 3);
    EXPECT_EQ(plain->localPosition(), (Vec3{1, 2, 0})); // no offset keys: left alone
}

// One bad clip does not discard the rest: the load returns false, yet "ok" is kept. "bad" has key
// times that run backwards and "odd" has a plain number as its offset; each adds one log line.
TEST(ClipLibraryTest, LoadsFromTextResourceAndReportsBadClips) {
    Log log;
    log.setSink(nullptr);
    MemoryTextResources texts;
    texts.add("Anim/clips.json", R"({
      "ok":  {"keys": [{"t": 0, "scale": 0}, {"t": 0.4, "scale": [1, 2]}]},
      "bad": {"keys": [{"t": 0.5}, {"t": 0.1}]},
      "odd": {"keys": [{"t": 0, "offset": 3}]}
    })");
    ClipLibrary lib;
    EXPECT_FALSE(lib.loadResource(texts, "Anim/clips", log));
    ASSERT_NE(lib.find("ok"), nullptr);
    EXPECT_FLOAT_EQ(lib.find("ok")->duration, 0.4f); // from the last key
    // Halfway through 0.4 s, y lies between the plain scale 0, which covers both axes, and 2, so
    // it is 1.
    EXPECT_NEAR(lib.find("ok")->sampleScale(0.2f)->y, 1.0f, 1e-5f);
    EXPECT_EQ(lib.find("bad"), nullptr);
    EXPECT_EQ(lib.find("odd"), nullptr);
    EXPECT_EQ(log.lines().size(), 2u);

    // Clearing makes the next count cover only the two failures below, one line each. Neither
    // removes the clip already loaded, so the size stays 1.
    log.clear();
    EXPECT_FALSE(lib.loadResource(texts, "Anim/missing", log));
    EXPECT_FALSE(lib.loadJson("{not json", "broken", log));
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(lib.size(), 1u);
}

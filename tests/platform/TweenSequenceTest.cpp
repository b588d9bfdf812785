/*
 * Steps a real World a sixtieth of a second at a time and checks on which frame a sequence's
 * values and callbacks land. The fixture puts one sequence on one node, and its callbacks write
 * their name and frame number to a journal that the tests compare. A started sequence takes no new
 * items, so SetUp finishes building it before any frame runs. The last test works without the
 * fixture and covers delays and nesting.
 */
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace glyph;

namespace {

// Frame n ends at n/60 seconds, so 0.1 s falls on frame 6, 0.25 on 15 and 0.75 on 45.
constexpr double kFrame = 1.0 / 60.0;

// One node and a journal of "what@frame" lines; the timeline below:
//   0.00-0.50 move x 0 -> 100, joined by 0.00-0.25 scale 1 -> 2
//   0.10      inserted callback
//   0.50-0.75 interval
//   0.75      appended callback
//   0.75-1.00 rotate 0 -> 90
class SequenceTiming : public ::testing::Test {
protected:
    // Appended items lie end to end and give the length, 0.5 + 0.25 + 0.25 = 1 s. The joined scale
    // starts with the move and ends before it, and the inserted callback has its own time, so
    // neither adds to that.
    void SetUp() override {
        n = world.createNode("n");
        seq.emplace(tw.sequence());
        seq->append(tw.localPosition(*n, {100, 0, 0}, 0.5f).ease(Ease::Linear).onComplete([this] {
               note("move");
           }))
            .join(tw.localScale(*n, {2, 2, 1}, 0.25f).ease(Ease::Linear))
            .appendInterval(0.25f)
            .appendCallback([this] { note("call"); })
            .append(tw.localRotation(*n, 90, 0.25f).ease(Ease::Linear))
            .insertCallback(0.1f, [this] { note("inserted"); })
            .onComplete([this] { note("done"); });
    }
    void note(const char* what) {
        journal.push_back(std::string(what) + "@" + std::to_string(world.time().frameCount));
    }
    void frames(int count) { glyph::test::frames(world, count, kFrame); }
    World world;
    TweenManager& tw = world.tweens();
    Node* n = nullptr;
    std::optional<Sequence> seq;
    std::vector<std::string> journal;
};

} // namespace

TEST_F(SequenceTiming, ValuesAndCallbacksLandOnTheirFrames) {
    EXPECT_FLOAT_EQ(seq->duration(), 1.0f);
    frames(15);
    EXPECT_NEAR(n->localPosition().x, 50.0f, 0.01f);
    EXPECT_EQ(n->localScale().x, 2.0f); // the joined tween ended with this frame
    frames(15);
    EXPECT_EQ(n->localPosition().x, 100.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"inserted@6", "move@30"}));
    frames(14);
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_EQ(n->localRotation(), 0.0f);
    frames(1);
    EXPECT_EQ(journal.back(), "call@45");
    // Frame 54 is 0.9 s, 0.15 into the 0.25 s rotation: 60% of 90 degrees is 54.
    frames(9);
    EXPECT_NEAR(n->localRotation(), 54.0f, 0.01f);
    frames(6);
    EXPECT_EQ(n->localRotation(), 90.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"inserted@6", "move@30", "call@45", "done@60"}));
    EXPECT_FALSE(tw.isActive(*seq));
}

// A frame twice as long as the sequence must still fire callbacks by their place on the timeline:
// the inserted one was added after the appended one but comes first.
TEST_F(SequenceTiming, OneLongFrameRunsEverythingInOrder) {
    world.frame(2.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"inserted@1", "move@1", "call@1", "done@1"}));
    EXPECT_EQ(n->localPosition().x, 100.0f);
    EXPECT_EQ(n->localRotation(), 90.0f);
}

TEST_F(SequenceTiming, KilledAsOne) {
    frames(20);
    tw.kill(*seq);
    const Vec3 at = n->localPosition();
    frames(60);
    EXPECT_EQ(n->localPosition(), at);
    EXPECT_EQ(n->localRotation(), 0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"inserted@6"}));
}

TEST_F(SequenceTiming, KillingOneOfItsTweensKillsTheSequence) {
    TweenHandle child = tw.localPosition(*n, {0, 50, 0}, 0.2f);
    TweenHandle other = tw.sequence().append(child).append(tw.localScale(*n, {3, 3, 3}, 0.2f));
    frames(3);
    EXPECT_TRUE(tw.isActive(child));
    // The child still has most of its 0.2 s to run. The fixture's sequence drives the same node
    // but does not contain the child, so it stays active.
    tw.kill(child);
    EXPECT_FALSE(tw.isActive(other));
    EXPECT_TRUE(tw.isActive(*seq));
}

TEST_F(SequenceTiming, KillCompletingRunsWhatIsLeftInOrder) {
    frames(20);
    // The remaining callbacks run inside kill itself, so they carry frame 20; the inserted one ran
    // at frame 6 and is not repeated.
    tw.kill(*seq, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"inserted@6", "move@20", "call@20", "done@20"}));
    EXPECT_EQ(n->localPosition().x, 100.0f);
    EXPECT_EQ(n->localRotation(), 90.0f);
    frames(5);
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(SequenceTiming, ATweenOnAGoneNodeEndsTheSequenceQuietly) {
    Node* gone = world.createNode("gone");
    int reached = 0;
    TweenHandle s =
        tw.sequence()
            .append(tw.localPosition(*n, {0, 10, 0}, 0.1f))
            .append(tw.localPosition(*gone, {0, 10, 0}, 0.1f).onComplete([&] { ++reached; }))
            .appendCallback([&] { ++reached; })
            .onComplete([&] { ++reached; });
    frames(3);
    // The node goes at frame 3, halfway through the first tween, so the tween on the gone node has
    // not had its turn yet.
    world.destroyImmediate(gone);
    frames(30);
    EXPECT_EQ(reached, 0);
    EXPECT_FALSE(tw.isActive(s));
    EXPECT_TRUE(tw.isActive(*seq)); // others on the same node carry on
}

TEST_F(SequenceTiming, StartedSequencesAndNestedTweensRefuseNewItems) {
    TweenHandle late = tw.localScale(*n, {5, 5, 5}, 0.1f);
    frames(1);
    // Had these been taken, the length would be 1 + 0.1 + 3 = 4.1 s.
    seq->append(late).appendCallback([this] { note("late"); }).appendInterval(3);
    EXPECT_FLOAT_EQ(seq->duration(), 1.0f);
    // A tween already in one sequence stays there; a started tween joins none.
    Sequence fresh = tw.sequence();
    fresh.append(late);
    EXPECT_FLOAT_EQ(fresh.duration(), 0.0f);
    frames(59);
    EXPECT_EQ(journal.back(), "done@60");
}

TEST(SequenceNesting, InnerSequenceRunsInItsSlotWithDelays) {
    World world;
    TweenManager& tw = world.tweens();
    std::vector<std::uint64_t> at;
    auto mark = [&] { at.push_back(world.time().frameCount); };
    Sequence inner = tw.sequence();
    inner.appendInterval(0.25f).appendCallback(mark);
    float v = 0;
    TweenHandle outer = tw.sequence()
                            .append(tw.floatTo(
                                          {}, [&] { return v; }, [&](float x) { v = x; }, 1, 0.25f)
                                        .delay(0.25f)
                                        .onComplete(mark)) // 0.25 + 0.25
                            .append(inner)                 // its callback at 0.75
                            .appendCallback(mark)          // 0.75
                            .delay(0.5f)
                            .onComplete(mark);
    // With the outer delay the tween completes at 0.5 + 0.25 + 0.25 = 1 s, frame 60. The inner
    // interval puts the rest at 1.25 s, frame 75, where both callbacks and the completion run in
    // that order.
    for (int i = 0; i < 120; ++i) {
        world.frame(kFrame);
    }
    EXPECT_EQ(at, (std::vector<std::uint64_t>{60, 75, 75, 75}));
    EXPECT_FALSE(tw.isActive(outer));
}

#include "MillFixture.h"
#include "rules/BuildingCurve.h"
#include "rules/BuildingFlip.h"
#include "rules/BuildingSupply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyph;
using glyph::test::Mill;

namespace {

template <class K> struct Clickable : K { using K::OnClick; };

// The completion sound waits one frame, then 0.2 s of game time: 1 + 12 frames at 60 fps.
constexpr int kSoundFrames = 13;

} // namespace

using ResultBuilding = Mill;

TEST_F(ResultBuilding, StartsIncompleteHoldingTheAppearPose) {
    BuildingResult* r = result(11, 2);
    EXPECT_EQ(r->outputID(), 11);
    EXPECT_EQ(r->resultIndex, 2);
    EXPECT_EQ(r->OutputIcon->picture, "letter11");
    EXPECT_FALSE(r->isCompleted);
    EXPECT_FALSE(r->isHint);
    EXPECT_EQ(r->SmokeFX->emissionRate(), 0.0f);
    EXPECT_EQ(r->spine->currentName(), "appear");
    EXPECT_EQ(r->spine->queueSize(), 0u); // only a completed one loops "idle"
    EXPECT_FALSE(r->placeFX->isPlaying());
    EXPECT_EQ(r->Ins[0]->localScale(), (Vec3{0, 0, 0})); // its port scales in
    frames(40);
    EXPECT_EQ(r->spine->currentName(), "appear");
    EXPECT_TRUE(r->spine->isComplete());
}

TEST_F(ResultBuilding, CompletionShowsSmokeAnimationAndSoundAfterADelay) {
    auto* s = place<BuildingSupply>("S", 0);
    BuildingResult* r = result(1, 0);
    link(s, r);
    EXPECT_EQ(r->SmokeFX->emissionRate(), BuildingResult::kSmokeRate);
    EXPECT_EQ(r->spine->currentName(), "appear_2");
    EXPECT_FALSE(r->spine->currentLoop());
    ASSERT_EQ(r->spine->queueSize(), 1u);
    EXPECT_EQ(r->spine->queue()[0].name, "idle");
    EXPECT_TRUE(r->spine->queue()[0].loop);

    frames(kSoundFrames - 1);
    EXPECT_TRUE(effectNames().empty()); // 12/60 s: not yet
    frames(1);
    ASSERT_EQ(effectNames(), std::vector<std::string>{"0"});
    EXPECT_NEAR(journal.events()[0].t, kSoundFrames * kFrame, 1e-9);
    frames(60);
    EXPECT_EQ(effectNames().size(), 1u);
}

TEST_F(ResultBuilding, SoundIsNamedByItsIndexUpToSeven) {
    const std::pair<int, const char*> cases[] = {{0, "0"}, {1, "1"}, {6, "6"},
                                                 {7, "7"}, {8, "7"}, {12, "7"}};
    auto* s = place<BuildingSupply>("S", 0);
    for (const auto& [index, sound] : cases) {
        journal.clear();
        BuildingResult* r = result(1, index);
        link(s, r);
        frames(kSoundFrames);
        EXPECT_EQ(effectNames(), std::vector<std::string>{sound}) << "index " << index;
    }
}

TEST_F(ResultBuilding, CompletingAgainAsksForTheWinButChangesNoLook) {
    auto* s = place<BuildingSupply>("S", 0);
    BuildingResult* r = result(1, 0);
    link(s, r);
    frames(40); // "appear_2" is over, "idle" loops
    ASSERT_EQ(r->spine->currentName(), "idle");
    const float idleTime = r->spine->currentTime();
    journal.clear();

    s->OnUpdateInGoingLine(); // the upstream recomputes to the same letter
    EXPECT_EQ(gm->checkWinCalls(), 2);
    EXPECT_EQ(r->spine->currentName(), "idle");
    EXPECT_EQ(r->spine->currentTime(), idleTime);
    frames(20);
    EXPECT_TRUE(effectNames().empty());
}

// A flip click changes the letter that reaches the curve, which then has no rule for it:
// everything downstream recomputes and the result loses its completion.
TEST_F(ResultBuilding, LosingTheTargetLetterShowsTheIncompleteLookAgain) {
    auto* s = place<BuildingSupply>("S", 0);
    auto* flip = place<Clickable<BuildingFlip>>("F", 1); // 1 → 5, clicked: 1 → 7
    auto* curve = place<BuildingCurve>("C", 1);          // 5 → 11, nothing for 7
    BuildingResult* r = result(11, 0);
    link(s, flip);
    link(flip, curve);
    link(curve, r);
    ASSERT_TRUE(r->isCompleted);
    frames(40);

    flip->OnClick();
    EXPECT_EQ(curve->outputID(), 0);
    EXPECT_FALSE(r->isCompleted);
    EXPECT_EQ(r->SmokeFX->emissionRate(), 0.0f);
    EXPECT_EQ(r->spine->currentName(), "appear");
    EXPECT_EQ(r->spine->queueSize(), 0u);
    EXPECT_EQ(r->spine->currentTime(), 0.0f);
    EXPECT_EQ(gm->checkWinCalls(), 1);

    // Already incomplete: going on incomplete replays nothing.
    frames(10);
    curve->OnUpdateInGoingLine();
    EXPECT_GT(r->spine->currentTime(), 0.0f);
}

TEST_F(ResultBuilding, LosingTheLinkMakesItIncomplete) {
    auto* s = place<BuildingSupply>("S", 0);
    BuildingResult* r = result(1, 0);
    LineBase* l = link(s, r);
    ASSERT_TRUE(r->isComplete());
    unlink(l);
    EXPECT_FALSE(r->isComplete());
    EXPECT_FALSE(r->isCompleted);
    EXPECT_EQ(r->SmokeFX->emissionRate(), 0.0f);
}

TEST_F(ResultBuilding, HintCompletesItWhateverReachesIt) {
    auto* s = place<BuildingSupply>("S", 0);
    auto* curve = place<BuildingCurve>("C", 1);
    BuildingResult* r = result(4, 3);
    link(curve, r); // unfed: letter 0
    r->Hint();
    EXPECT_TRUE(r->isHint);
    EXPECT_TRUE(r->isComplete());
    EXPECT_TRUE(r->isCompleted);
    EXPECT_EQ(gm->checkWinCalls(), 1);
    frames(kSoundFrames);
    EXPECT_EQ(effectNames(), std::vector<std::string>{"3"});

    link(s, curve); // 2 arrives, not the target
    EXPECT_TRUE(r->isCompleted);
    unlink(r->inGoLines[0]);
    EXPECT_TRUE(r->isComplete());
    EXPECT_EQ(r->SmokeFX->emissionRate(), BuildingResult::kSmokeRate);

    // Hint means nothing to other kinds.
    curve->Hint();
    EXPECT_FALSE(curve->isComplete());

    // Made again for the next level, it starts over: not hinted, not complete.
    r->OnAdd(gm, StageBuilding::gameplay, nullptr, 7, 0, false);
    EXPECT_FALSE(r->isHint);
    EXPECT_FALSE(r->isCompleted);
    EXPECT_FALSE(r->isComplete());
    EXPECT_EQ(r->OutputIcon->picture, "letter7");
    EXPECT_EQ(r->SmokeFX->emissionRate(), 0.0f);
}

TEST_F(ResultBuilding, SoundStillPlaysWhenTheBuildingLeavesTheMap) {
    auto* s = place<BuildingSupply>("S", 0);
    BuildingResult* r = result(1, 5);
    link(s, r);
    r->node().setActive(false); // back to the pool before the delay is over
    frames(kSoundFrames);
    EXPECT_EQ(effectNames(), std::vector<std::string>{"5"});
}

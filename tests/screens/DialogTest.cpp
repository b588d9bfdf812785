/*
 * Opens and closes a dialog in a small world advanced frame by frame, checking its fade, its
 * bounce, its callbacks and when its controls take input. The two flags given to the world's
 * dialog maker choose whether it gets a fade node and a node that bounces. Show starts the
 * opening, Hide starts the closing, and nothing moves until the world is stepped, so each test
 * counts frames: 18 steps are the default 0.3 s. Checks often sit one frame before an end and
 * again on it, which pins the exact frame.
 */
#include "DialogFixture.h"

#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace glyph::test {
namespace {

constexpr float kPi = 3.14159265f;

// The fade and the bounce run on real time: a stopped game clock does not hold them.
class DialogTiming : public ::testing::TestWithParam<float> {
protected:
    DialogWorld w;
    // The parameter is the game clock's scale, set before a dialog opens. The same frame counts
    // must hold at 1 and at 0.
    void SetUp() override { w.world.time().timeScale = GetParam(); }
};

TEST_P(DialogTiming, FadeInIsOutSineOverAnimTimeAndHandsBackInputAtTheEnd) {
    TestDialog* d = w.dialog(true, false);
    d->Show(w.ui, {});
    EXPECT_TRUE(d->node().activeSelf());
    EXPECT_FLOAT_EQ(d->fadeNode->alpha(), 0);
    EXPECT_FALSE(d->fadeNode->interactable);

    w.step(6); // a third of 0.3 s: OutSine gives sin(pi / 6)
    EXPECT_NEAR(d->fadeNode->alpha(), 0.5f, 1e-3);
    // 17 frames in, one short of the end: sin(85°) is about 0.996, so alpha is still below 1 and
    // input must still be off.
    w.step(11);
    EXPECT_LT(d->fadeNode->alpha(), 1);
    EXPECT_FALSE(d->fadeNode->interactable);
    EXPECT_EQ(d->doneShows, 0);
    w.step(1);
    EXPECT_FLOAT_EQ(d->fadeNode->alpha(), 1);
    EXPECT_TRUE(d->fadeNode->interactable);
    EXPECT_EQ(d->doneShows, 1);
}

TEST_P(DialogTiming, FadeOutIsInSineAndSwitchesOffAtTheEnd) {
    TestDialog* d = w.dialog(true, false);
    d->Show(w.ui, {});
    // Lets the fade-in finish, so the fade-out starts from alpha 1 as the cosine below assumes.
    w.step(18);
    d->Hide({});
    EXPECT_FALSE(d->fadeNode->interactable);
    w.step(6); // InSine from 1 to 0 at a third: cos(pi / 6)
    EXPECT_NEAR(d->fadeNode->alpha(), std::cos(kPi / 6), 1e-3);
    w.step(11);
    EXPECT_TRUE(d->node().activeSelf());
    w.step(1);
    EXPECT_FLOAT_EQ(d->fadeNode->alpha(), 0);
    EXPECT_FALSE(d->node().activeSelf());
    EXPECT_FALSE(d->fadeNode->interactable);
}

TEST_P(DialogTiming, BounceGrowsForAThirdThenSettlesOnTheDefaultCurve) {
    TestDialog* d = w.dialog(false, true);
    d->scaleNote->setLocalScale({0.5f, 0.5f, 0.5f}); // left over from before: reset
    d->Show(w.ui, {});
    EXPECT_FLOAT_EQ(d->scaleNote->localScale().x, 1);
    w.step(3); // half of the 0.1 s growth, OutQuad: 0.75 of the way
    // Growth runs from 1 to 1.2, so 1 + 0.2 * 0.75 = 1.15.
    EXPECT_NEAR(d->scaleNote->localScale().x, 1.15f, 1e-3);
    w.step(3);
    EXPECT_NEAR(d->scaleNote->localScale().x, 1.2f, 1e-3);
    w.step(6); // half of the 0.2 s settling
    // The default curve also covers three quarters of the way by half time: 1.2 - 0.2 * 0.75 =
    // 1.05.
    EXPECT_NEAR(d->scaleNote->localScale().x, 1.05f, 1e-3);
    EXPECT_NEAR(d->scaleNote->localScale().z, 1.05f, 1e-3);
    EXPECT_EQ(d->doneShows, 0);
    w.step(6);
    EXPECT_FLOAT_EQ(d->scaleNote->localScale().x, 1);
    EXPECT_EQ(d->doneShows, 1);
}

INSTANTIATE_TEST_SUITE_P(TimeScale, DialogTiming, ::testing::Values(1.0f, 0.0f),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // float is turned into a word.
                             return info.param == 0 ? "ClockStopped" : "ClockRunning";
                         });

struct DoneShowCase {
    const char* name;
    bool fade;
    bool scale;
    float animTime;
    int frames; // frames after Show until OnDoneShow; 0: during Show
};

// GoogleTest finds this by argument type and prints the case's name in messages instead of its raw
// bytes.
void PrintTo(const DoneShowCase& c, std::ostream* os) {
    *os << c.name;
}

class DoneShow : public ::testing::TestWithParam<DoneShowCase> {};

TEST_P(DoneShow, RunsOnceWhenTheOpeningHasEnded) {
    const DoneShowCase& c = GetParam();
    DialogWorld w;
    TestDialog* d = w.dialog(c.fade, c.scale);
    d->animTime = c.animTime;
    d->Show(w.ui, {});
    // With neither node there is nothing to wait for, so the hook has run before Show returns.
    if (c.frames == 0) {
        EXPECT_EQ(d->doneShows, 1);
    } else {
        w.step(c.frames - 1);
        EXPECT_EQ(d->doneShows, 0);
        w.step(1);
        EXPECT_EQ(d->doneShows, 1);
    }
    // Another second of frames would expose a second call, for instance one from each of two
    // animations.
    w.step(60);
    EXPECT_EQ(d->doneShows, 1);
}

// Frames are animTime times 60: 0.3 s gives 18 and 0.6 s gives 36. With both nodes the count stays
// the same, as fade and bounce run side by side.
INSTANTIATE_TEST_SUITE_P(Nodes, DoneShow,
                         ::testing::Values(DoneShowCase{"Neither", false, false, 0.3f, 0},
                                           DoneShowCase{"FadeOnly", true, false, 0.3f, 18},
                                           DoneShowCase{"ScaleOnly", false, true, 0.3f, 18},
                                           DoneShowCase{"Both", true, true, 0.3f, 18},
                                           DoneShowCase{"FadeOnlySlow", true, false, 0.6f, 36},
                                           DoneShowCase{"BothSlow", true, true, 0.6f, 36}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialogHide, WithoutAFadeNodeTheCallbackRunsWhileStillOn) {
    DialogWorld w;
    TestDialog* d = w.dialog(false, true);
    d->Show(w.ui, {});
    bool onDuringCallback = false;
    int calls = 0;
    // No step follows: the callback and the switching off both happen inside Hide, in that order.
    d->Hide([&] {
        ++calls;
        onDuringCallback = d->node().activeSelf();
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onDuringCallback);
    EXPECT_FALSE(d->node().activeSelf());
}

TEST(DialogHide, WithAFadeNodeTheCallbackRunsAfterSwitchingOff) {
    DialogWorld w;
    TestDialog* d = w.dialog(true, false);
    d->Show(w.ui, {});
    w.step(18);
    int calls = 0;
    // Starts as true, so the final false can only come from the callback itself.
    bool onDuringCallback = true;
    d->Hide([&] {
        ++calls;
        onDuringCallback = d->node().activeSelf();
    });
    EXPECT_EQ(calls, 0);
    w.step(17);
    EXPECT_EQ(calls, 0);
    w.step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(onDuringCallback);
    w.step(30);
    EXPECT_EQ(calls, 1);
}

TEST(DialogHide, ClosingAgainDuringTheFadeOutRunsEveryCallbackOnceAtItsEnd) {
    DialogWorld w;
    TestDialog* d = w.dialog(true, false);
    d->Show(w.ui, {});
    w.step(18);
    std::vector<int> calls;
    d->Hide([&] { calls.push_back(1); });
    w.step(9);
    // Nine frames into the fade-out. This close joins the running fade without restarting it: all
    // ends 9 frames later, 18 after the first Hide, with callbacks in the order given.
    d->Hide([&] { calls.push_back(2); });
    d->Hide({});
    w.step(9);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_FALSE(d->node().activeSelf());
    w.step(30);
    EXPECT_EQ(calls.size(), 2u);
}

// The fade-in would have ended 12 frames after this Hide and handed input back, so each of the 30
// frames is checked.
TEST(DialogHide, ClosingDuringTheFadeInKeepsTheControlsOff) {
    DialogWorld w;
    TestDialog* d = w.dialog(true, false);
    d->Show(w.ui, {});
    w.step(6);
    d->Hide({});
    for (int i = 0; i < 30; ++i) {
        w.step(1);
        EXPECT_FALSE(d->fadeNode->interactable) << "frame " << i;
    }
    EXPECT_FALSE(d->node().activeSelf());
    EXPECT_FLOAT_EQ(d->fadeNode->alpha(), 0);
}

TEST(DialogReopen, OpeningDuringItsOwnFadeOutStopsThatFadeFirst) {
    DialogWorld w;
    TestDialog* d = w.dialog(true, true);
    d->Show(w.ui, {});
    w.step(18);
    bool closed = false;
    d->Hide([&] { closed = true; });
    w.step(9);
    d->Show(w.ui, {});
    // The new fade-in starts from 0, not from the half-faded value.
    EXPECT_FLOAT_EQ(d->fadeNode->alpha(), 0);
    w.step(60); // well past where the old fade-out would have ended
    EXPECT_TRUE(d->node().activeSelf());
    EXPECT_FLOAT_EQ(d->fadeNode->alpha(), 1);
    EXPECT_TRUE(d->fadeNode->interactable);
    EXPECT_FALSE(closed); // that close never happened
    EXPECT_EQ(d->doneShows, 2);

    // A later close must not bring back the callback dropped by the reopening.
    d->Hide({});
    w.step(18);
    EXPECT_FALSE(d->node().activeSelf());
    EXPECT_FALSE(closed);
}

TEST(DialogReopen, ACloseCallbackMayOpenTheDialogAgain) {
    DialogWorld w;
    TestDialog* d = w.dialog(true, false);
    d->Show(w.ui, {});
    w.step(18);
    d->Hide([&] { d->Show(w.ui, {}); });
    // The fade-out ends here and its callback reopens the dialog. As the callback comes after the
    // switching off, the node ends up on.
    w.step(18);
    EXPECT_TRUE(d->node().activeSelf());
    w.step(18);
    EXPECT_TRUE(d->node().activeSelf());
    EXPECT_TRUE(d->fadeNode->interactable);
}

TEST(DialogLifetime, DestroyedMidAnimationLeavesNothingRunning) {
    DialogWorld w;
    TestDialog* d = w.dialog(true, true);
    d->Show(w.ui, {});
    w.step(3);
    bool closed = false;
    d->Hide([&] { closed = true; });
    // The dialog pointer is not used past this point; only the local flag and the tween count are
    // read.
    w.world.destroy(&d->node());
    w.step(30);
    EXPECT_FALSE(closed);
    EXPECT_EQ(w.world.tweens().activeCount(), 0u);
}

} // namespace
} // namespace glyph::test

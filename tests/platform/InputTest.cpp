/*
 * Feeds finger, key and wheel events to the input model and reads back what each beginFrame()
 * makes visible. Events wait between frames, and a finger shows one phase per frame, so a quick
 * press and release is spread over several frames instead of being merged. A finger stays listed
 * for the frame in which it ends or is canceled and is gone at the next beginFrame().
 */
#include "platform/core/Input.h"

#include <gtest/gtest.h>

using namespace glyph;

TEST(InputModel, FingerPhasesFrameByFrame) {
    Input in;
    in.fingerDown(0, {10, 10});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(in.primaryPressedThisFrame());

    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);

    in.fingerMove(0, {15, 12});
    in.fingerMove(0, {20, 14});
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    // Both moves fold into one step measured from the last frame: (20, 14) less (10, 10) gives
    // (10, 4).
    EXPECT_EQ(in.touch(0).deltaPosition, Vec2(10, 4));

    in.fingerUp(0, {20, 14});
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.primaryReleasedThisFrame());

    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.primaryReleasedThisFrame());
}

TEST(InputModel, APressMovedWithinItsFrameIsReportedWhereItWentDown) {
    // A mouse that moves right after its button goes down, before the next frame.
    Input in;
    in.fingerDown(0, {10, 10});
    in.fingerMove(0, {30, 10});
    in.fingerDown(0, {40, 12}); // a repeated down is a move too
    in.fingerMove(0, {50, 14});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.touch(0).position, Vec2(10, 10));
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(0).position, Vec2(50, 14));
    // The moves held back from the first frame arrive together here, measured from where the press
    // began: (50, 14) less (10, 10).
    EXPECT_EQ(in.touch(0).deltaPosition, Vec2(40, 4));
    in.fingerUp(0, {60, 14});
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.touch(0).position, Vec2(60, 14));
}

TEST(InputModel, PressAndReleaseBetweenTwoFramesIsNotLost) {
    Input in;
    in.fingerDown(0, {1, 1});
    in.fingerUp(0, {1, 1});
    in.fingerDown(0, {2, 2}); // and a second press, all before one frame
    // Three waiting events take three frames, Began, Ended, Began: the second press cannot show
    // until the first has been seen to end.
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.touch(0).position, Vec2(2, 2));
}

TEST(InputModel, TwoFingersKeepDownOrderAndFocusLossCancels) {
    Input in;
    in.fingerDown(1, {100, 100});
    in.beginFrame();
    in.fingerDown(0, {0, 0});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    // The index follows the order of pressing, not the finger id, so finger 1 comes first.
    EXPECT_EQ(in.touch(0).fingerId, 1);
    EXPECT_EQ(in.touch(1).fingerId, 0);
    in.cancelAll();
    // A key and a scroll that arrive after the cancel still count, and each lasts a single frame.
    in.backKey();
    in.wheelScroll(2, {5, 5});
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Canceled);
    EXPECT_TRUE(in.keyWentDownThisFrame(Key::Back));
    EXPECT_FLOAT_EQ(in.wheel(), 2);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.keyWentDownThisFrame(Key::Back));
    EXPECT_FLOAT_EQ(in.wheel(), 0);
}

// Focus lost right after a press that the next frame has not yet seen: the finger must not
// stay down for good (the backend forgets the button, so no lift ever follows).
TEST(InputModel, FocusLossAlsoCancelsAPressNotYetLatched) {
    Input in;
    in.fingerDown(1, {50, 50});
    in.beginFrame();
    in.fingerUp(1, {50, 50});
    in.fingerDown(1, {60, 60}); // pressed again in the same gap
    in.fingerDown(0, {10, 10});
    // Finger 1 now has a lift, a press and a cancel waiting, and finger 0 a press and a cancel. At
    // one phase per frame, finger 0 is canceled in the second frame and finger 1 in the third.
    in.cancelAll();
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touchById(1)->phase, TouchPhase::Ended);
    EXPECT_EQ(in.touchById(0)->phase, TouchPhase::Began);
    in.beginFrame();
    EXPECT_EQ(in.touchById(0)->phase, TouchPhase::Canceled);
    EXPECT_EQ(in.touchById(1)->phase, TouchPhase::Began);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touchById(1)->phase, TouchPhase::Canceled);
    // The canceled finger is still listed in this frame, yet it no longer counts as held.
    EXPECT_FALSE(in.primaryHeld());
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

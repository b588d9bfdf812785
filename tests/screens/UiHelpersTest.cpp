// The screen-fit helpers: the screen's proportions measured once and kept, the shrink of
// a layout piece on screens narrower than 9 : 16, one coordinate of a position and tweens
// of a plain number.
#include "screens/CanvasCameraHelper.h"
#include "screens/GameObjectUtils.h"
#include "screens/UIMatchHeightHelper.h"

#include "DialogFixture.h"

#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyph;
using namespace glyph::test;

namespace {

// A world with a given device size. GameObjectUtils keeps its measurements in static state that
// outlives a world, so both caches are dropped here, or the first reading could come from an
// earlier test's screen.
struct Screen : DialogWorld {
    Screen(int width, int height) {
        device.setScreenSize(width, height);
        GameObjectUtils::ResetCameraAspect();
        GameObjectUtils::ForgetScreenSize();
    }
    // Clears the caches again, so that a later test on a plain world does not inherit this
    // screen's size.
    ~Screen() {
        GameObjectUtils::ResetCameraAspect();
        GameObjectUtils::ForgetScreenSize();
    }
};

// The factor is short side over long side, divided by 9/16 and capped at 1. For 1080 x 2400 that
// is 0.45 / 0.5625 = 0.8; 1536 x 2048 gives 0.75, which is wider than 9 : 16, so it stays 1. The
// turned 2400 x 1080 gets the same 0.8 as the upright screen.
TEST(UIMatchHeightHelper, ShrinksOnlyBelowNineBySixteen) {
    const struct {
        int width, height;
        float factor;
    } cases[] = {{1080, 1920, 1},
                 {1080, 2400, 0.8f},
                 {1080, 2340, 0.8205128f},
                 {1536, 2048, 1},
                 {2400, 1080, 0.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen w(c.width, c.height);
        Node* piece = w.world.createNode("Piece");
        // Kept off until its scale is set, so the helper first becomes active on the scale it has
        // to multiply.
        piece->setActive(false);
        piece->setLocalScale({1.5f, 1.5f, 1});
        piece->addComponent<UIMatchHeightHelper>();
        piece->setActive(true);
        w.step();
        EXPECT_NEAR(piece->localScale().x, 1.5f * c.factor, 1e-5);
        // z starts at 1 and shrinks as well: at 0.8 the scale goes from (1.5, 1.5, 1) to (1.2,
        // 1.2, 0.8).
        EXPECT_NEAR(piece->localScale().z, c.factor, 1e-5);
    }
}

// A desktop window resized narrower: the piece follows when its canvas is laid again.
TEST(UIMatchHeightHelper, FollowsItsCanvasToANewWindowSize) {
    Screen w(1080, 1920);
    Node* canvas = w.world.createNode("Canvas");
    auto* c = canvas->addComponent<Canvas>();
    c->updateFromScreen({1080, 1920});
    Node* piece = canvas->createChild("Piece");
    piece->addComponent<UIMatchHeightHelper>();
    w.step(2);
    EXPECT_FLOAT_EQ(piece->localScale().x, 1);
    w.device.setScreenSize(1080, 2400);
    // This canvas has no CanvasCameraHelper, so the test lays it out itself after changing the
    // device. It does not reset the cached proportion: the piece must reach 0.8 without that help.
    c->updateFromScreen({1080, 2400});
    w.step();
    EXPECT_NEAR(piece->localScale().x, 0.8f, 1e-5);
}

TEST(GameObjectUtils, CameraAspectIsCachedUntilReset) {
    Screen w(1080, 2340);
    EXPECT_NEAR(GameObjectUtils::CameraAspect(w.world), 0.4615385f, 1e-6);
    w.device.setScreenSize(2340, 1080); // turned: the same proportion, short / long
    // Without this reset the next check would merely read the cached value and prove nothing about
    // the turned screen.
    GameObjectUtils::ResetCameraAspect();
    EXPECT_NEAR(GameObjectUtils::CameraAspect(w.world), 0.4615385f, 1e-6);
    w.device.setScreenSize(1080, 1920);
    EXPECT_NEAR(GameObjectUtils::CameraAspect(w.world), 0.4615385f, 1e-6); // cached
    GameObjectUtils::ResetCameraAspect();
    EXPECT_FLOAT_EQ(GameObjectUtils::CameraAspect(w.world), 0.5625f);
}

TEST(GameObjectUtils, ScreenSizeIsShortSideFirstAndKept) {
    Screen w(2400, 1080);
    EXPECT_EQ(GameObjectUtils::ScreenSize(w.world).x, 1080);
    EXPECT_EQ(GameObjectUtils::ScreenSize(w.world).y, 2400);
    w.device.setScreenSize(720, 1280);
    // The new size is ignored because the first reading is kept. ResetCameraAspect and
    // ForgetScreenSize are separate calls, which is why the Screen fixture makes both.
    EXPECT_EQ(GameObjectUtils::ScreenSize(w.world).x, 1080);
}

TEST(GameObjectUtils, SetOneCoordinateKeepsTheOthers) {
    World world;
    Node* n = world.createNode("N");
    n->setLocalPosition({1, 2, 3});
    GameObjectUtils::SetLocalPosX(*n, 10);
    GameObjectUtils::SetLocalPosY(*n, 20);
    EXPECT_FLOAT_EQ(n->localPosition().x, 10);
    EXPECT_FLOAT_EQ(n->localPosition().y, 20);
    // z is checked before SetLocalPosZ runs, so this shows that the x and y setters left it at 3.
    EXPECT_FLOAT_EQ(n->localPosition().z, 3);
    GameObjectUtils::SetLocalPosZ(*n, 30);
    EXPECT_FLOAT_EQ(n->localPosition().z, 30);
    EXPECT_FLOAT_EQ(n->localPosition().x, 10);
}

TEST(GameObjectUtils, TweensHandEveryValueOnAndEndExactly) {
    DialogWorld w;
    std::vector<float> floats;
    std::vector<int> ints;
    GameObjectUtils::TweenFloat(w.world, 2, 4, 0.5f, [&](float v) { floats.push_back(v); });
    GameObjectUtils::TweenInt(w.world, 0, 10, 0.5f, [&](int v) { ints.push_back(v); });
    // An empty listener is allowed: the tween runs its time and passes its values to nobody.
    const TweenHandle none = GameObjectUtils::TweenFloat(w.world, 0, 1, 0.5f, {});
    w.step(40);
    // Half a second is 30 frames; asking for 29 leaves room for a frame of difference at the ends.
    ASSERT_GE(floats.size(), 29u);
    EXPECT_FLOAT_EQ(floats.back(), 4);
    ASSERT_GE(ints.size(), 29u);
    EXPECT_EQ(ints.back(), 10);
    // Starts at the second value because each is compared with the one before. Equal neighbours
    // are accepted, but from there on the start value 2 must not turn up.
    for (std::size_t i = 1; i < floats.size(); ++i) {
        EXPECT_GE(floats[i], floats[i - 1]);
        EXPECT_GT(floats[i], 2);
    }
    for (int v : ints) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 10);
    }
    EXPECT_FALSE(w.world.tweens().isActive(none)); // ran out without a listener
}

TEST(GameObjectUtils, AKilledTweenPassesNothingMore) {
    DialogWorld w;
    int calls = 0;
    const TweenHandle t = GameObjectUtils::TweenFloat(w.world, 0, 1, 1, [&](float) { ++calls; });
    w.step(3);
    const int before = calls;
    // The tween lasts a full second, about 60 frames, so after 3 steps it is still running, and
    // the 10 steps that follow would add calls if the kill had failed.
    w.world.tweens().kill(t);
    w.step(10);
    EXPECT_EQ(calls, before);
}

TEST(CanvasCameraHelper, LaysItsCanvasOverTheDevicesScreen) {
    Screen w(540, 1170);
    Node* canvas = w.world.createNode("Canvas");
    auto* c = canvas->addComponent<Canvas>();
    canvas->addComponent<CanvasCameraHelper>();
    w.step();
    EXPECT_EQ(c->screenSize().x, 540);
    EXPECT_EQ(c->screenSize().y, 1170);
    // The test never hands the canvas a size, so the helper must have read it from the device. The
    // scale follows the height: 1170 / 1920 is about 0.609, while the width plays no part in the
    // expected value.
    EXPECT_NEAR(c->scaleFactor(), 1170.0f / 1920.0f, 1e-6);
}

} // namespace

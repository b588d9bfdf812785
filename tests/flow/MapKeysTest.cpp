// The map from the keyboard: held arrows and W A S D pan at a fixed speed in screen pixels
// a second, + and - zoom a wheel notch about the screen's centre, 0 rests the view; all
// within the fingers' limits, and nothing while a dialog is open or the map may not move.

#include "flow/MapViewFixture.h"

#include "platform/core/Input.h"
#include "rules/GameplayConfig.h"
#include "screens/GUIDialogBase.h"
#include "screens/UIManager.h"
#include "support/Near.h"

#include <vector>

namespace glyph::test {
namespace {

// A held key moves the map by whole frames of float steps.
constexpr float kKeyTolerance = 1e-2f;

constexpr float kSpeed = MapView::kKeyPanPixelsPerSecond;

class MapKeys : public MapViewTest {
public:
    // Holds `keys` for `n` frames of `dt` seconds, then lets them go.
    void hold(std::vector<Key> keys, int n, double dt = kFrame) {
        for (Key k : keys) {
            world.input().keyDown(k);
        }
        for (int i = 0; i < n; ++i) {
            world.frame(dt);
        }
        for (Key k : keys) {
            world.input().keyUp(k);
        }
        world.frame(dt);
    }
    // Pressed and let go between two frames.
    void tap(Key k) {
        world.input().keyDown(k);
        world.input().keyUp(k);
        world.frame(kFrame);
    }
};

// A key moves the view: the left arrow shows what lies left, so the map moves right. Half a
// second of holding is half the speed in pixels at 60 or 30 frames a second; held on, the
// map stops at the pan limit of its zoom (±1200 wide, -900 ... 1100 high at scale 1).
TEST_F(MapKeys, AHeldKeyPansAtTheSpeedAndStopsAtThePanLimit) {
    struct Case {
        Key key;
        Vec2 way;
        Vec2 limit;
    };
    const Case cases[] = {
        {Key::Left, {1, 0}, {1200, 0}},    {Key::A, {1, 0}, {1200, 0}},
        {Key::Right, {-1, 0}, {-1200, 0}}, {Key::D, {-1, 0}, {-1200, 0}},
        {Key::Up, {0, -1}, {0, -900}},     {Key::W, {0, -1}, {0, -900}},
        {Key::Down, {0, 1}, {0, 1100}},    {Key::S, {0, 1}, {0, 1100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key));
        setView({0, 0}, 1);
        hold({c.key}, 30);
        expectNear(anchored(), c.way * (kSpeed * 0.5f), kKeyTolerance);
        expectInStep();
        frames(5); // let go: nothing more
        expectNear(anchored(), c.way * (kSpeed * 0.5f), kKeyTolerance);
        setView({0, 0}, 1);
        hold({c.key}, 15, 1.0 / 30.0);
        expectNear(anchored(), c.way * (kSpeed * 0.5f), kKeyTolerance);
        hold({c.key}, 600);
        expectNear(anchored(), c.limit, kKeyTolerance);
    }
    // A tap between two frames still pans that one frame; the arrow and its letter together
    // pan no faster than one, and opposite keys cancel.
    setView({0, 0}, 1);
    tap(Key::Left);
    expectNear(anchored(), {kSpeed / 60, 0}, kKeyTolerance);
    setView({0, 0}, 1);
    hold({Key::Left, Key::A, Key::Up}, 30);
    expectNear(anchored(), Vec2{1, -1} * (kSpeed * 0.5f), kKeyTolerance);
    setView({0, 0}, 1);
    hold({Key::Left, Key::Right}, 30);
    expectNear(anchored(), {0, 0}, kKeyTolerance);
    // A hitch of a whole second pans no more than a tenth of one.
    setView({0, 0}, 1);
    hold({Key::Right}, 1, 1.0);
    expectNear(anchored(), {-kSpeed * 0.1f, 0}, kKeyTolerance);
}

// The pan speed is in screen pixels: on a screen twice the reference size the canvas
// doubles, and the map moves half as many canvas units.
TEST_F(MapKeys, ThePanSpeedIsInScreenPixels) {
    Canvas::updateAll(world, Canvas::kReferenceResolution * 2);
    setView({0, 0}, 1);
    hold({Key::Left}, 30);
    expectNear(anchored(), {kSpeed * 0.25f, 0}, kKeyTolerance);
}

// Each press zooms by the wheel's notch; the map point at the screen's centre stays there,
// and the zoom clamp (1 ... 3) and the pan limit hold as for the wheel.
TEST_F(MapKeys, PlusAndMinusZoomAboutTheScreenCentreWithinTheLimits) {
    setView({100, -50}, 1.5f);
    const Vec2 under = mapPointAt(kCentre);
    tap(Key::Plus);
    EXPECT_FLOAT_EQ(scale(), 1.5f * 1.1f);
    expectNear(gm->mapHolder->localToWorld(under), kCentre, kKeyTolerance);
    expectInStep();
    tap(Key::Minus);
    tap(Key::Minus);
    EXPECT_NEAR(scale(), 1.5f / 1.1f, 1e-5f);
    expectNear(gm->mapHolder->localToWorld(under), kCentre, kKeyTolerance);
    frames(3); // a press zooms once, however long the key stays down
    EXPECT_NEAR(scale(), 1.5f / 1.1f, 1e-5f);

    for (int i = 0; i < 20; ++i) {
        tap(Key::Plus);
    }
    EXPECT_FLOAT_EQ(scale(), 3);
    for (int i = 0; i < 20; ++i) {
        tap(Key::Minus);
    }
    EXPECT_FLOAT_EQ(scale(), 1);
    // Zoomed out far from the centre: the pan limit of the new scale holds the map.
    setView({4000, 0}, 3);
    for (int i = 0; i < 20; ++i) {
        tap(Key::Minus);
    }
    EXPECT_FLOAT_EQ(scale(), 1);
    expectNear(anchored(), {1200, 0}, kKeyTolerance);
    expectInStep();
    // A press of both in one frame is no zoom.
    setView({0, 0}, 2);
    world.input().keyDown(Key::Plus);
    world.input().keyDown(Key::Minus);
    world.frame(kFrame);
    EXPECT_FLOAT_EQ(scale(), 2);
}

TEST_F(MapKeys, ZeroRestsTheView) {
    model->userData.BaseMapScale = 1.25f;
    setView({700, 300}, 2.5f);
    world.input().keyDown(Key::Digit0);
    world.input().keyDown(Key::Left); // held with it: the rest wins this frame
    world.frame(kFrame);
    EXPECT_EQ(gm->mapHolder->localPosition(), GameplayConfig::MapBasePos);
    EXPECT_FLOAT_EQ(scale(), 1.25f);
    expectInStep();
    world.input().keyUp(Key::Left);
    world.input().keyUp(Key::Digit0);
}

// Keys move nothing while a dialog is open (the screen manager's current one, or any of its
// dialogs switched on, the tutorial's help too), with no level playing, during the first
// tutorial, or while a press on a building is in progress.
TEST_F(MapKeys, KeysDoNothingWhileTheMapMayNotMove) {
    auto* ui = world.createNode("UIManager")->addComponent<UIManager>();
    auto* popup = world.createNode("PopupUI")->addComponent<GUIDialogBase>();
    auto* help = world.createNode("TutorialUI")->addComponent<GUIDialogBase>();
    ui->popupUI = popup;
    ui->tutorialUI = help;
    model->userData.BaseMapScale = 1;

    struct Case {
        const char* name;
        bool playing = true;
        int level = 3;
        int step = -1;
        GUIDialogBase* current = nullptr;
        GUIDialogBase* open = nullptr;
        bool pressOnBuilding = false;
        bool moves = false;
    };
    const Case cases[] = {
        {"free", true, 3, -1, nullptr, nullptr, false, true},
        {"the current dialog", true, 3, -1, popup, popup},
        {"a dialog open, none current", true, 3, -1, nullptr, popup},
        {"the tutorial's help", true, 1, -1, nullptr, help},
        {"no level playing", false},
        {"the first tutorial", true, 0, 0},
        {"the first tutorial done", true, 0, -1, nullptr, nullptr, false, true},
        {"a building pressed", true, 3, -1, nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm->isPlaying = c.playing;
        playLevel(c.level);
        gm->tutorial().TutorialStep = c.step;
        ui->currentUI = c.current;
        popup->node().setActive(c.open == popup);
        help->node().setActive(c.open == help);
        if (c.pressOnBuilding) {
            placeAt<BuildingCurve>("BuildingCurve", {0, 0, 0});
            const Vec2 onBuilding = gm->buildingHolder->localToWorld({0, 0});
            world.input().fingerDown(0, onBuilding);
            world.frame(kFrame);
        }
        setView({50, 50}, 1.5f);
        hold({Key::Left}, 10);
        EXPECT_EQ(anchored() != Vec2(50, 50), c.moves) << "pan";
        setView({50, 50}, 1.5f);
        tap(Key::Plus);
        EXPECT_EQ(scale() != 1.5f, c.moves) << "zoom";
        tap(Key::Digit0);
        EXPECT_EQ(scale() != 1.5f, c.moves) << "rest";
        if (c.pressOnBuilding) {
            world.input().fingerUp(0, {});
            world.frame(kFrame);
        }
    }
}

} // namespace
} // namespace glyph::test

// The map view: one finger pans, two fingers zoom, the wheel zooms about the pointer, the
// drag holder follows the map, all through the world's input and the UI raycast.

#include "flow/MapViewFixture.h"

#include "platform/core/Input.h"
#include "rules/GameplayConfig.h"
#include "support/Near.h"

#include <cmath>
#include <vector>

namespace glyph::test {
namespace {

class MapView : public MapViewTest {
public:
    void down(Vec2 at, int finger = 0) {
        world.input().fingerDown(finger, at);
        world.frame(kFrame);
    }
    void move(Vec2 at, int finger = 0) {
        world.input().fingerMove(finger, at);
        world.frame(kFrame);
    }
    void up(Vec2 at, int finger = 0) {
        world.input().fingerUp(finger, at);
        world.frame(kFrame);
    }
    void wheel(float notches, Vec2 at) {
        world.input().wheelScroll(notches, at);
        world.frame(kFrame);
    }
    // Press on `at`, drag by `by` in one frame, keep the finger down.
    void drag(Vec2 at, Vec2 by) {
        down(at);
        move(at + by);
    }
};

// At scale s the pan is limited to x within ±(1200 + 1500 (s - 1)) and y within
// -(900 + 1500 (s - 1)) ... 900 + 1500 (s - 1) + 200; the finger's pixels are added as
// they are at the reference screen, not divided by the map's zoom.
TEST_F(MapView, OneFingerPansWithinTheLimitsOfTheZoom) {
    struct Case {
        Vec2 start;
        float s;
        Vec2 finger;
        Vec2 end;
    };
    const Case cases[] = {
        {{1190, 0}, 1, {30, 0}, {1200, 0}},        {{0, 1090}, 1, {0, 30}, {0, 1100}},
        {{0, -890}, 1, {0, -30}, {0, -900}},       {{-1190, 0}, 1, {-30, 0}, {-1200, 0}},
        {{2690, 2590}, 2, {30, 30}, {2700, 2600}}, {{-2690, -2390}, 2, {-30, -30}, {-2700, -2400}},
        {{4190, 4090}, 3, {30, 30}, {4200, 4100}}, {{0, 0}, 1.5f, {40, -25}, {40, -25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "from (" << c.start.x << ", " << c.start.y << ") at scale " << c.s);
        setView(c.start, c.s);
        drag(kCentre, c.finger);
        EXPECT_TRUE(gm->view().isMouse0Down);
        expectNear(anchored(), c.end);
        expectInStep();
        up(kCentre + c.finger);
        EXPECT_FALSE(gm->view().isMouse0Down);
        move(kCentre); // a finger no longer down moves nothing
        expectNear(anchored(), c.end);
    }
}

// A touch the system cancels pans like a moved one, and ends the pan: the next press,
// wherever it lands, starts afresh.
TEST_F(MapView, ACancelledTouchPansLikeAMovedOneAndEndsThePan) {
    setView({0, 0}, 1);
    down(kCentre);
    world.input().fingerMove(0, kCentre + Vec2{20, 10});
    world.input().fingerCancel(0);
    world.frame(kFrame);
    ASSERT_EQ(world.input().touch(0).phase, TouchPhase::Canceled);
    expectNear(anchored(), {20, 10});
    expectInStep();
    EXPECT_FALSE(gm->view().isMouse0Down);
    frames(2);
    // A press off the bare map (a building) after the cancel does not pan.
    placeAt<BuildingCurve>("BuildingCurve", {0, 0, 0});
    world.input().fingerDown(0, gm->buildingHolder->localToWorld({0, 0}));
    world.frame(kFrame);
    world.input().fingerMove(0, gm->buildingHolder->localToWorld({0, 0}) + Vec2{30, 0});
    world.frame(kFrame);
    expectNear(anchored(), {20, 10});
}

// The zoom is relative to the scale and finger distance when the second finger touched;
// the pan is scaled with the map from frame to frame, then limited at the new scale.
TEST_F(MapView, TwoFingersZoomWithinTheClampAndScaleThePan) {
    struct Case {
        const char* name;
        float s;
        Vec2 start;
        float apart;                // when the second finger touches
        std::vector<float> spreads; // the distance on each later frame
        float endScale;
        Vec2 end;
    };
    const Case cases[] = {
        {"spread past the top", 1.5f, {0, 0}, 200, {500}, 3, {0, 0}},
        {"squeezed past the bottom", 1.5f, {0, 0}, 200, {100}, 1, {0, 0}},
        {"1.5 to 3 doubles the pan", 1.5f, {100, -50}, 200, {400}, 3, {200, -100}},
        {"over two frames", 1.5f, {100, -50}, 200, {300, 400}, 3, {200, -100}},
        {"3 to 1 ends at the limit of 1", 3, {4000, 0}, 300, {100}, 1, {1200, 0}},
        {"fingers on one spot", 1.5f, {100, -50}, 0, {300}, 1.5f, {100, -50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setView(c.start, c.s);
        const Vec2 p0 = kCentre - Vec2{100, 0};
        down(p0, 0);
        EXPECT_TRUE(gm->view().isMouse0Down);
        down(p0 + Vec2{c.apart, 0}, 1);
        EXPECT_FALSE(gm->view().isMouse0Down) << "the zoom ends the pan";
        EXPECT_TRUE(gm->view().isMouse1Down);
        EXPECT_FLOAT_EQ(gm->view().mapBaseScale, c.s);
        EXPECT_FLOAT_EQ(gm->view().baseTouchDistance, c.apart);
        for (float d : c.spreads) {
            move(p0 + Vec2{d, 0}, 1);
        }
        EXPECT_FLOAT_EQ(scale(), c.endScale);
        expectNear(anchored(), c.end);
        expectInStep();
        up(p0 + Vec2{c.spreads.back(), 0}, 1);
        EXPECT_FALSE(gm->view().isMouse1Down);
        // Finger 0 stayed down but its pan ended with the zoom's start.
        move(p0 + Vec2{50, 50}, 0);
        expectNear(anchored(), c.end);
        up(p0 + Vec2{50, 50}, 0);
    }
}

// What lies topmost under the press decides: only the bare map starts a pan.
TEST_F(MapView, ADragThatStartsOffTheBareMapDoesNotPan) {
    placeAt<BuildingFlip>("BuildingFlip", {0, 0, 0}); // under the screen's centre
    Node* toolbar = canvasNode->createChild("Toolbar");
    BuildingBase* tool = gm->SpawnItem<BuildingBase>("BuildingCurve", toolbar);
    tool->node().setWorldPosition({300, 200, 0});
    tool->OnAdd(gm, StageBuilding::onUI, nullptr, 0, 0, false);
    Node* button = canvasNode->createChild("BtnHint");
    button->size = {100, 100};
    button->addComponent<Image>("hint");
    button->setWorldPosition({900, 1700, 0});

    const Vec2 presses[] = {kCentre, {300, 200}, {900, 1700}};
    for (Vec2 at : presses) {
        SCOPED_TRACE(testing::Message() << "press at (" << at.x << ", " << at.y << ")");
        setView({0, 0}, 1);
        drag(at, {60, 40});
        move(at + Vec2{120, 80});
        EXPECT_FALSE(gm->view().isMouse0Down);
        expectNear(anchored(), {0, 0});
        up(at + Vec2{120, 80});
        frames(30); // copies settle
    }
    // Beside the building the map itself is hit.
    setView({0, 0}, 1);
    drag(kCentre + Vec2{200, 0}, {60, 40});
    expectNear(anchored(), {60, 40});
}

TEST_F(MapView, NothingMovesWhileNotPlayingOrInTheFirstTutorial) {
    struct Case {
        bool playing;
        int level;
        int step;
        bool moves;
    };
    const Case cases[] = {
        {false, 3, -1, false}, {true, 0, 0, false}, {true, 0, 1, false},
        {true, 0, -1, true},   {true, 1, 0, true},  {true, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "playing " << c.playing << ", level " << c.level << ", step " << c.step);
        gm->isPlaying = c.playing;
        playLevel(c.level);
        gm->tutorial().TutorialStep = c.step;
        setView({0, 0}, 1.5f);
        drag(kCentre, {30, 0});
        EXPECT_EQ(anchored().x != 0, c.moves) << "pan";
        down(kCentre + Vec2{100, 0}, 1);
        move(kCentre + Vec2{300, 0}, 1);
        EXPECT_EQ(scale() != 1.5f, c.moves) << "pinch";
        up(kCentre + Vec2{300, 0}, 1);
        up(kCentre + Vec2{30, 0});
        setView({0, 0}, 1.5f);
        wheel(1, kCentre + Vec2{100, 100});
        EXPECT_EQ(scale() != 1.5f, c.moves) << "wheel";
    }
}

// The finger's pixels become the canvas's units: a point of the map stays under the
// finger on any screen and at any zoom.
TEST_F(MapView, TheMapFollowsTheFingerExactlyOnAnyScreen) {
    struct Case {
        Vec2 screen;
        float s;
    };
    const Case cases[] = {
        {{1080, 1920}, 1}, {{540, 960}, 1}, {{540, 960}, 2}, {{1440, 2560}, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y);
        Canvas::updateAll(world, c.screen);
        setView({0, 0}, c.s);
        const Vec2 start = c.screen * 0.5f;
        const Vec2 grabbed = mapPointAt(start);
        down(start);
        for (Vec2 at : {start + Vec2{40, 10}, start + Vec2{90, -60}}) {
            move(at);
            expectNear(gm->mapHolder->localToWorld(grabbed), at);
        }
        expectInStep();
        up(start + Vec2{90, -60});
    }
}

// Each notch zooms by a fixed factor within the zoom's clamp; the map point under the
// pointer stays there unless the pan limit holds the map back.
TEST_F(MapView, TheWheelZoomsAboutThePointerWithinTheLimits) {
    setView({100, -50}, 1.5f);
    const Vec2 pointer = kCentre + Vec2{200, 300};
    const Vec2 under = mapPointAt(pointer);
    wheel(1, pointer);
    EXPECT_FLOAT_EQ(scale(), 1.5f * 1.1f);
    expectNear(gm->mapHolder->localToWorld(under), pointer, 1e-2f);
    expectInStep();
    wheel(-2, pointer);
    EXPECT_NEAR(scale(), 1.5f / 1.1f, 1e-5f);
    expectNear(gm->mapHolder->localToWorld(under), pointer, 1e-2f);

    wheel(50, pointer);
    EXPECT_FLOAT_EQ(scale(), 3);
    const Vec2 atTop = anchored();
    wheel(1, pointer);
    EXPECT_EQ(anchored(), atTop) << "nothing left to zoom";

    // Zoomed out far from the centre: the pan limit of scale 1 holds the map.
    setView({4000, 0}, 3);
    wheel(-50, kCentre);
    EXPECT_FLOAT_EQ(scale(), 1);
    expectNear(anchored(), {1200, 0});
    expectInStep();
}

TEST_F(MapView, TheWheelZoomsOverTheMapOnly) {
    placeAt<BuildingFlip>("BuildingFlip", {0, 0, 0});
    Node* button = canvasNode->createChild("BtnHint");
    button->size = {100, 100};
    button->addComponent<Image>("hint");
    button->setWorldPosition({900, 1700, 0});
    struct Case {
        const char* name;
        Vec2 at;
        bool zooms;
    };
    const Case cases[] = {
        {"bare map", {200, 400}, true},
        {"a building", kCentre, true},
        {"a control", {900, 1700}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setView({0, 0}, 1.5f);
        wheel(1, c.at);
        EXPECT_EQ(scale() != 1.5f, c.zooms);
    }
    // A press on a building is a drag in progress: zooming would carry its copy away.
    setView({0, 0}, 1.5f);
    down(kCentre);
    wheel(1, kCentre);
    EXPECT_FLOAT_EQ(scale(), 1.5f);
    up(kCentre);
    // During a pan the wheel still zooms.
    drag({200, 400}, {10, 0});
    wheel(1, {210, 400});
    EXPECT_FLOAT_EQ(scale(), 1.5f * 1.1f);
}

TEST_F(MapView, ResetMapPosRestsTheViewAtTheBaseScale) {
    setView({700, 300}, 2.5f);
    model->userData.BaseMapScale = 2; // the record's resting scale
    gm->ResetMapPos();
    EXPECT_EQ(gm->mapHolder->localPosition(), GameplayConfig::MapBasePos);
    EXPECT_FLOAT_EQ(scale(), 2);
    expectInStep();
    gm->view().baseMapScaleSource = [] { return 1.5f; };
    gm->ResetMapPos();
    EXPECT_EQ(gm->mapHolder->localScale(), (Vec3{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(gm->tempHolder->localPosition(), GameplayConfig::MapBasePos);
    expectInStep();
}

} // namespace
} // namespace glyph::test

/*
 * Plays scripts through a ScriptRunner on a HeadlessBackend and checks, frame by frame, what
 * components in the world see. An InputRecorder copies touches, keys, pauses and quits during the
 * run; afterwards the tests read it along with the log and the backend's frame count. Frames count
 * from 1 and are 1/60 s apart, so an input event at t seconds goes in before the first frame n
 * with n / 60 >= t. Nodes, hooks and quitAtFrame have to be set before run(), which returns when
 * the whole run is over. The last tests make their own backends instead of using the fixture.
 */
#include "platform/headless/ScriptRunner.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/HeadlessDevice.h"
#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace glyph;

namespace {

// A copy of one touch as it stood in a frame, since the tests compare it after the run, when the
// input has moved on.
struct Seen {
    int finger;
    TouchPhase phase;
    Vec2 position;
};

// Writes down what the game would read from the input model, frame by frame.
class InputRecorder : public Component {
public:
    // An update without touches still adds an empty entry. Leaving it out would shift the later
    // ones, and index n - 1 would no longer be frame n.
    std::vector<std::vector<Seen>> frames; // frames[0] is frame 1
    // A frame is entered once however many back presses went in before it, so tests that count
    // presses must put them on different frames.
    std::vector<std::uint64_t> backFrames;
    std::vector<std::uint64_t> leftHeldFrames;
    std::vector<std::uint64_t> plusPressedFrames;
    std::vector<std::pair<bool, std::uint64_t>> pauses; // (paused, frames run before)
    int quits = 0;
    std::uint64_t quitAtFrame = 0; // asks the device to quit during this frame

    void onUpdate() override {
        const Input& in = world().input();
        std::vector<Seen> now;
        for (int i = 0; i < in.touchCount(); ++i) {
            now.push_back({in.touch(i).fingerId, in.touch(i).phase, in.touch(i).position});
        }
        frames.push_back(now);
        if (in.keyWentDownThisFrame(Key::Back)) {
            backFrames.push_back(world().time().frameCount);
        }
        if (in.keyHeld(Key::Left)) {
            leftHeldFrames.push_back(world().time().frameCount);
        }
        if (in.keyPressedThisFrame(Key::Plus)) {
            plusPressedFrames.push_back(world().time().frameCount);
        }
        // 0 means no quit is asked for, which works as a marker because frames count from 1.
        if (quitAtFrame && world().time().frameCount == quitAtFrame) {
            world().services().device->requestQuit();
        }
    }
    // The pause arrives between frames, so frameCount is still that of the last finished frame: an
    // event that goes in before frame 30 is recorded with 29.
    void onAppPause(bool paused) override {
        pauses.emplace_back(paused, world().time().frameCount);
    }
    void onAppQuit() override { ++quits; }
};

// Holds one backend per test and a recorder inside its world. backend has to be declared before
// rec, whose initializer uses it. rec is a plain pointer that the fixture does not delete; it is
// good for as long as the backend's world keeps the node.
class ScriptRunnerTest : public ::testing::Test {
protected:
    HeadlessBackend backend{HeadlessConfig{}};
    InputRecorder* rec = backend.world().createNode("Recorder")->addComponent<InputRecorder>();

    // Without until the run ends one second after the script does. The assertion leaves this
    // helper but not the test, so after a parse error the test goes on with nothing recorded and
    // frame() then throws. The runner is gone on return; the results live on in the backend and in
    // rec.
    void run(std::string_view text, std::optional<double> until = {}) {
        auto parsed = parseScript(text, "s.txt");
        ASSERT_TRUE(std::holds_alternative<Script>(parsed))
            << std::get<ScriptError>(parsed).toString();
        ScriptRunner runner(backend, std::get<Script>(std::move(parsed)), until);
        runner.run();
    }
    // Frame n's touches (n from 1).
    const std::vector<Seen>& frame(std::size_t n) const { return rec->frames.at(n - 1); }
    // Keeps the order of the log, so tests can compare the whole list at once and an unexpected
    // extra error fails them too. Warnings are left out.
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const LogLine& l : backend.world().log().lines()) {
            if (l.level == LogLevel::Error) {
                out.push_back(l.text);
            }
        }
        return out;
    }
    // Asserts that there is exactly one touch before indexing, as an empty frame has no element 0.
    // Positions are compared exactly.
    void expectOne(std::size_t n, int finger, TouchPhase phase, Vec2 at) const {
        SCOPED_TRACE("frame " + std::to_string(n));
        ASSERT_EQ(frame(n).size(), 1u);
        EXPECT_EQ(frame(n)[0].finger, finger);
        EXPECT_EQ(frame(n)[0].phase, phase);
        EXPECT_EQ(frame(n)[0].position, at);
    }
};

} // namespace

TEST_F(ScriptRunnerTest, TapPressesOnItsFrameAndLiftsOnTheNext) {
    // 0.5 s is frame 0.5 * 60 = 30. The lift needs a frame of its own, 31, where the touch is
    // still listed as Ended; in 32 it is gone.
    run("0.5 tap 100,200\n", 1.0);
    EXPECT_TRUE(frame(29).empty());
    expectOne(30, 0, TouchPhase::Began, {100, 200});
    expectOne(31, 0, TouchPhase::Ended, {100, 200});
    EXPECT_TRUE(frame(32).empty());
}

TEST_F(ScriptRunnerTest, EventsGoInBeforeTheFirstFrameThatReachesTheirTime) {
    struct Case {
        double time;
        std::size_t frame;
    };
    // Times that fall between frames round up: 0.02 * 60 = 1.2 gives frame 2, and 0.51 * 60 = 30.6
    // gives 31. Time 0 gives frame 1, as there is no earlier one. The rows must stay in rising
    // order, because the parser refuses a time that goes back.
    const Case cases[] = {{0, 1}, {0.02, 2}, {0.5, 30}, {0.51, 31}, {1, 60}};
    std::string text;
    for (const Case& c : cases) {
        text += std::to_string(c.time) + " key back\n";
    }
    run(text, 2.0);
    std::vector<std::uint64_t> expected;
    for (const Case& c : cases) {
        expected.push_back(c.frame);
    }
    EXPECT_EQ(rec->backFrames, expected);
}

// `key K` is held for the one frame it goes in before; keydown holds it up to the frame
// before its keyup's; a keydown is one press however long it is held.
TEST_F(ScriptRunnerTest, GameKeysArePressedOrHeldFrameByFrame) {
    run("0.5 key left\n"
        "1 keydown left\n1 keydown plus\n1.05 keyup left\n1.5 keyup plus\n"
        "1.5 key plus\n",
        2.0);
    // 1.05 * 60 = 63, so the keyup goes in before frame 63 and 62 is the last one held.
    EXPECT_EQ(rec->leftHeldFrames, (std::vector<std::uint64_t>{30, 60, 61, 62}));
    // At 1.5 s, frame 90, the keyup line stands before the key line. Plus is let go first, and so
    // the second press counts as a new one.
    EXPECT_EQ(rec->plusPressedFrames, (std::vector<std::uint64_t>{60, 90}));
}

TEST_F(ScriptRunnerTest, DragMovesOncePerFrameInAStraightLineThenLifts) {
    // 0.05 s is three frames: three moves, the last one on Q.
    run("0 drag 0,0 60,30 0.05\n", 0.2);
    // A step is 60 / 3 = 20 across and 30 / 3 = 10 up. The press and the lift take a frame each
    // besides the moves, so a drag of three frames is seen in five.
    expectOne(1, 0, TouchPhase::Began, {0, 0});
    expectOne(2, 0, TouchPhase::Moved, {20, 10});
    expectOne(3, 0, TouchPhase::Moved, {40, 20});
    expectOne(4, 0, TouchPhase::Moved, {60, 30});
    expectOne(5, 0, TouchPhase::Ended, {60, 30});
    EXPECT_TRUE(frame(6).empty());
}

TEST_F(ScriptRunnerTest, ZeroLengthDragStillMovesOnceToItsEnd) {
    // 0 s would be no frames at all, but one move is made even so; otherwise the finger would lift
    // without having reached 10,0.
    run("0 drag 0,0 10,0 0\n", 0.1);
    expectOne(1, 0, TouchPhase::Began, {0, 0});
    expectOne(2, 0, TouchPhase::Moved, {10, 0});
    expectOne(3, 0, TouchPhase::Ended, {10, 0});
}

TEST_F(ScriptRunnerTest, TwoFingersWithStationaryFrames) {
    run("0 down 10,10\n"
        "0 down2 50,50\n"
        "0.05 move2 60,50\n" // frame 3
        "0.1 up\n"           // frame 6, where finger 0 last was
        "0.1 up2\n",
        0.2);
    ASSERT_EQ(frame(1).size(), 2u);
    EXPECT_EQ(frame(1)[0].phase, TouchPhase::Began);
    EXPECT_EQ(frame(1)[1].finger, 1);
    EXPECT_EQ(frame(1)[1].phase, TouchPhase::Began);
    // A finger that is down stays listed in frames without an event of its own, as Stationary.
    for (std::size_t n : {2u, 4u, 5u}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(frame(n).size(), 2u);
        EXPECT_EQ(frame(n)[0].phase, TouchPhase::Stationary);
        EXPECT_EQ(frame(n)[1].phase, TouchPhase::Stationary);
    }
    // A move of finger 1 leaves finger 0 Stationary: the phases are kept per finger.
    EXPECT_EQ(frame(3)[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(frame(3)[1].phase, TouchPhase::Moved);
    EXPECT_EQ(frame(3)[1].position, Vec2(60, 50));
    // up and up2 carry no point, so the lift is reported where the finger last was, 10,10 for
    // finger 0. Both touches are still listed in the frame of their lift.
    ASSERT_EQ(frame(6).size(), 2u);
    EXPECT_EQ(frame(6)[0].phase, TouchPhase::Ended);
    EXPECT_EQ(frame(6)[0].position, Vec2(10, 10));
    EXPECT_EQ(frame(6)[1].phase, TouchPhase::Ended);
    EXPECT_TRUE(frame(7).empty());
}

TEST_F(ScriptRunnerTest, NodePointsResolveToTheRectCentreWhenTheEventFires) {
    Node* canvas = backend.world().createNode("Canvas");
    Node* button = backend.world().createNode("Button", canvas);
    button->size = {100, 50};
    button->pivot = {0, 0};
    button->setLocalPosition({200, 300, 0});
    // Moved after the script was loaded but before the tap fires.
    canvas->setLocalPosition({10, 0, 0});
    run("0 tap @Canvas/Button\n", 0.1);
    // The canvas at 10,0 and the button at 200,300 add up to 210,300. With the pivot at 0,0 that
    // is a corner of the rect, and half the size, 50,25, leads to its centre, 260,325.
    expectOne(1, 0, TouchPhase::Began, {260, 325});
}

TEST_F(ScriptRunnerTest, UnresolvablePointsSkipTheirEventWithAnErrorLine) {
    backend.world().createNode("Hidden")->setActive(false);
    run("0 tap @Nope/Button\n"
        "0 drag 1,1 @Hidden 0.1\n"
        "0 down map:1,2\n",
        0.2);
    // The drag's start, 1,1, is a good point, yet no frame shows a press. A drag whose end cannot
    // be found is skipped as a whole, so no finger is left down.
    for (const auto& f : rec->frames) {
        EXPECT_TRUE(f.empty());
    }
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "s.txt:1: tap skipped: no node \"Nope/Button\"",
                            "s.txt:2: drag skipped: node \"Hidden\" is not active",
                            "s.txt:3: down skipped: no map to place map:1,2",
                        }));
}

TEST_F(ScriptRunnerTest, MapPointsGoThroughTheGamesResolver) {
    // The resolver gets the script's map coordinates and returns a screen point: 10,20 becomes 10
    // * 2, 20 + 1, that is 20,21. An empty result is logged in the same words as having no
    // resolver.
    backend.hooks().mapToScreen = [](Vec2 p) -> std::optional<Vec2> {
        if (p.x < 0) {
            return std::nullopt; // off the map
        }
        return Vec2{p.x * 2, p.y + 1};
    };
    run("0 tap map:10,20\n0.1 tap map:-1,0\n", 0.2);
    expectOne(1, 0, TouchPhase::Began, {20, 21});
    EXPECT_EQ(errors(),
              (std::vector<std::string>{"s.txt:2: tap skipped: no map to place map:-1,0"}));
}

TEST_F(ScriptRunnerTest, ToolPointsGoThroughTheGamesResolver) {
    backend.hooks().toolToScreen = [](int k) -> std::optional<Vec2> {
        if (k > 2) {
            return std::nullopt;
        }
        return Vec2{100.0f * static_cast<float>(k), 7};
    };
    // tool:2 gives 100 * 2 = 200 across. In the drag tool:0 resolves but tool:3 does not, and the
    // message names the end that failed.
    run("0 tap tool:2\n0.1 drag tool:0 tool:3 0.1\n", 0.3);
    expectOne(1, 0, TouchPhase::Began, {200, 7});
    EXPECT_EQ(errors(),
              (std::vector<std::string>{"s.txt:2: drag skipped: no toolbar building tool:3"}));
}

// The topmost of several nodes of a name is the one drawn last; an inactive one, or one
// under an inactive parent, does not count.
TEST_F(ScriptRunnerTest, NamePointsFindTheTopmostActiveNode) {
    // The nodes are drawn in the order they are made here: a, then b inside Box, then c inside
    // Hidden. c would be topmost, but its parent is inactive, so b at 50,60 is the one to find.
    World& world = backend.world();
    Node* a = world.createNode("Knob");
    a->size = {10, 10};
    a->setLocalPosition({10, 10, 0});
    Node* box = world.createNode("Box");
    Node* b = world.createNode("Knob", box);
    b->size = {10, 10};
    b->setLocalPosition({50, 60, 0});
    Node* hiddenParent = world.createNode("Hidden");
    Node* c = world.createNode("Knob", hiddenParent);
    c->setLocalPosition({90, 90, 0});
    hiddenParent->setActive(false);
    world.createNode("Off")->setActive(false);
    run("0 tap name:Knob\n0.1 tap name:Off\n0.1 tap name:Nobody\n", 0.3);
    expectOne(1, 0, TouchPhase::Began, {50, 60});
    // A node that is inactive and a name that does not exist give the same message, since the
    // search passes over inactive nodes.
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "s.txt:2: tap skipped: no active node named \"Off\"",
                            "s.txt:3: tap skipped: no active node named \"Nobody\"",
                        }));
}

TEST_F(ScriptRunnerTest, PauseAndResumeReachComponents) {
    // The frame count goes on while the app is paused: it stands at 29 when the pause comes and at
    // 59 when the resume does.
    run("0.5 pause\n0.5 pause\n1 resume\n", 1.5);
    // Applied before frames 30 and 60; a second pause changes nothing.
    EXPECT_EQ(rec->pauses, (std::vector<std::pair<bool, std::uint64_t>>{{true, 29}, {false, 59}}));
    EXPECT_FALSE(backend.world().appPaused());
}

TEST_F(ScriptRunnerTest, QuitEndsTheRunAfterTheFrameOfItsTime) {
    // The quit at 1 s ends the run with frame 60, so neither the tap at 2 s nor the limit of 5 s
    // is reached. onAppQuit is called once.
    run("1 quit\n2 tap 1,1\n", 5.0);
    EXPECT_EQ(backend.frames(), 60u);
    EXPECT_EQ(rec->quits, 1);
}

TEST_F(ScriptRunnerTest, TheGamesOwnQuitEndsTheRun) {
    // The script is empty, so the request made by the component during frame 10 is all that can
    // end the run before 5 s. That frame is finished and counted.
    rec->quitAtFrame = 10;
    run("", 5.0);
    EXPECT_EQ(backend.frames(), 10u);
    EXPECT_EQ(rec->quits, 1);
}

TEST_F(ScriptRunnerTest, StopsOneSecondAfterTheScriptsEndUnlessToldWhen) {
    // The end is 1.5 s and not the last event's time of 1 s; one more second makes 2.5 * 60 = 150
    // frames.
    run("0.5 tap 1,1\n1 drag 0,0 1,1 0.5\n");
    EXPECT_EQ(backend.frames(), 150u); // the drag ends at 1.5 s
}

TEST_F(ScriptRunnerTest, UntilWinsOverTheScriptAndCountsWholeFrames) {
    // 0.25 * 60 = 15 frames, well before the quit at 3 s. Running out of time is not a quit, so
    // onAppQuit is not called.
    run("3 quit\n", 0.25);
    EXPECT_EQ(backend.frames(), 15u);
    EXPECT_EQ(rec->quits, 0);
    EXPECT_EQ(ScriptRunner::framesUpTo(0), 0u);
    EXPECT_EQ(ScriptRunner::framesUpTo(1.0 / 60.0), 1u);
    EXPECT_EQ(ScriptRunner::framesUpTo(0.1), 6u);
    // framesUpTo rounds down: 0.109 * 60 = 6.54 gives 6.
    EXPECT_EQ(ScriptRunner::framesUpTo(0.109), 6u);
}

TEST_F(ScriptRunnerTest, ScreenshotWithoutAHookWarnsAndGoesOn) {
    run("0.1 screenshot a.png\n0.2 tap 1,1\n", 0.5);
    int warnings = 0;
    for (const LogLine& l : backend.world().log().lines()) {
        if (l.level == LogLevel::Warning) {
            EXPECT_EQ(l.text, "screenshot not available");
            ++warnings;
        }
    }
    // One warning from one screenshot line. The tap at 0.2 s still arrives on frame 12, which
    // shows that the run was not cut short.
    EXPECT_EQ(warnings, 1);
    expectOne(12, 0, TouchPhase::Began, {1, 1});
}

TEST_F(ScriptRunnerTest, ScreenshotHookGetsTheFileAfterItsFrame) {
    std::vector<std::pair<std::string, std::uint64_t>> shots;
    // The hook stays set in the backend and holds shots by reference, so it must not be called
    // once this test body has ended. It reports failure by returning false and may put a reason in
    // error: bad.png gives none and gets the general message, full.png gives its own.
    backend.hooks().screenshot = [&](const std::string& path, std::string& error) {
        shots.emplace_back(path, backend.frames());
        if (path == "full.png") {
            error = "cannot write full.png: disk full";
            return false;
        }
        return path != "bad.png";
    };
    run("0.5 screenshot a.png\n0.5 screenshot bad.png\n0.5 screenshot full.png\n", 1.0);
    // A count of 30 during the call means that frame 30 had already run when the picture was asked
    // for.
    EXPECT_EQ(shots, (std::vector<std::pair<std::string, std::uint64_t>>{
                         {"a.png", 30}, {"bad.png", 30}, {"full.png", 30}}));
    // One line per failure, with the hook's reason when it gave one.
    EXPECT_EQ(errors(), (std::vector<std::string>{"screenshot bad.png could not be written",
                                                  "screenshot: cannot write full.png: disk full"}));
}

TEST_F(ScriptRunnerTest, TheLongestTimesStayWithinTheRun) {
    // The limit of 0.1 s stops the run after 6 frames, while the drag is still under way. It has
    // made 5 of its 600000000 moves, so x is about 100 * 5 / 600000000, far below the bound of
    // 1e-3.
    run("0 drag 0,0 100,0 10000000\n10000000 quit\n", 0.1);
    EXPECT_EQ(backend.frames(), 6u);
    ASSERT_EQ(frame(6).size(), 1u);
    EXPECT_EQ(frame(6)[0].phase, TouchPhase::Moved);
    EXPECT_LT(frame(6)[0].position.x, 1e-3f);
    EXPECT_EQ(rec->quits, 0);
}

// Times as scripts and --until write them, most of them not binary fractions: each must
// name its frame exactly.
TEST(ScriptRunnerFrames, DecimalTimesMapToTheirFrameExactly) {
    struct Case {
        const char* seconds;
        std::uint64_t upTo;  // frames with a time of at most this (stop, dump, quit)
        std::uint64_t input; // the frame an input event of this time goes in before
    };
    // The two columns differ when a time falls between frames: 0.151 * 60 = 9.06 gives 9 rounded
    // down and 10 rounded up. 0.0166666 is 0.999996 frames, too far from 1 to count as frame 1,
    // while 0.016666666666 is close enough. Time 0 covers no frame, but its input still goes in
    // before frame 1.
    const Case cases[] = {
        {"0", 0, 1},
        {"1e-400", 0, 1},
        {"0.0166666", 0, 1},
        {"0.016666666666", 1, 1}, // within a millionth of a frame of frame 1
        {"0.1", 6, 6},
        {"0.15", 9, 9},
        {"0.151", 9, 10},
        {"0.3", 18, 18},
        {"0.35", 21, 21},
        {"0.7", 42, 42},
        {"1.1", 66, 66},
        {"123.45", 7407, 7407},
        {"333.33", 19999, 20000}, // 19999.8 frames
        {"1000", 60000, 60000},
        {"1000.01", 60000, 60001},
        {"9999999.99", 599999999, 600000000},
        {"10000000", 600000000, 600000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Read through parseSeconds and not written as doubles, so the test covers the value that
        // a script's text really yields.
        const auto t = parseSeconds(c.seconds);
        ASSERT_TRUE(t);
        EXPECT_EQ(ScriptRunner::framesUpTo(*t), c.upTo);
    }
    // Input frames through a real run, for those from frame 2 (a frame sees one back key) to
    // a run's length that stays quick.
    HeadlessBackend backend{HeadlessConfig{}};
    InputRecorder* rec = backend.world().createNode("Recorder")->addComponent<InputRecorder>();
    std::string text;
    std::vector<std::uint64_t> expected;
    for (const Case& c : cases) {
        // The rows for frame 1 would share one entry in backFrames, so they are left out. 60060 is
        // 1001 * 60, the length of the run below. The rows rise in time, as the parser demands.
        if (c.input > 1 && c.input <= 60060) {
            text += std::string(c.seconds) + " key back\n";
            expected.push_back(c.input);
        }
    }
    auto script = parseScript(text, "s.txt");
    ASSERT_TRUE(std::holds_alternative<Script>(script)) << std::get<ScriptError>(script).toString();
    ScriptRunner(backend, std::get<Script>(std::move(script)), 1001.0).run();
    EXPECT_EQ(rec->backFrames, expected);
}

// The dump's time is the world's game time, counted from whole frames: exactly n / 60.
TEST(ScriptRunnerClock, RunsEndExactlyOnTheirTime) {
    // until is cut to whole frames: 77.77 * 60 = 4666.2 gives 4666, and the clock then stands at
    // 4666 / 60, a little before 77.77.
    struct Case {
        double until;
        std::uint64_t frames;
        double dumpTime;
    };
    const Case cases[] = {{1000, 60000, 1000}, {0.15, 9, 0.15}, {77.77, 4666, 77.766666667}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.until);
        // A new backend for every row, so that the frame count and the clock start from zero.
        HeadlessBackend backend{HeadlessConfig{}};
        ScriptRunner(backend, Script{}, c.until).run();
        EXPECT_EQ(backend.frames(), c.frames);
        // Exact equality is intended. A clock that added 1/60 per frame would pile up rounding
        // errors over 60000 frames and fail here.
        EXPECT_EQ(backend.world().time().gameTime, static_cast<double>(c.frames) / 60);
        EXPECT_EQ(backend.world().time().realTime, static_cast<double>(c.frames) / 60);
        // The dump holds a rounded time: 77.766666667 where the world's clock has the full value
        // of 4666 / 60.
        EXPECT_EQ(backend.dump()["time"].get<double>(), c.dumpTime);
    }
}

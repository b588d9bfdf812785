/*
 * Runs coroutine routines on a world stepped at 60 frames per second and checks the exact frame in
 * which they resume. Each test builds its own RoutineWorld, starts routines on the host component,
 * advances frames by hand, and then compares recorded frame numbers or traces. The coroutines
 * report through pointers or captured references to the test's locals. Timing comes first, then
 * nesting, errors, and delayed calls.
 */
#include "RoutineTestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace glyph;
using namespace glyph::test;

namespace {

// The target is written only after the wait, so a caller that starts it at 0 can read 0 as "not
// resumed yet". The pointers are copied into the coroutine frame, but what they point to must
// outlive the wait.
Routine waitThenMark(double seconds, std::uint64_t* resumedAt, const World* world) {
    co_await WaitForSeconds(seconds);
    *resumedAt = world->time().frameCount;
}

struct WaitCase {
    // Float literals are widened to double here, so their rounding error stays in the test: 0.15f
    // arrives slightly above 0.15.
    double seconds;
    // Frames between the one in which the wait began and the one in which it ended.
    std::uint64_t frames;
};

} // namespace

TEST(RoutineTiming, SecondWaitsResumeOnTheExactFrame) {
    // Waits round up to whole frames: 0.02 s is 1.2 frames and takes 2, and 0.0167 s is 1.002
    // frames and also takes 2. Float noise must not cost a frame: 0.6f is about 36.000001 frames
    // and still takes 36. Zero and negative waits take one frame.
    const WaitCase cases[] = {
        {0.15, 9},  {0.15f, 9}, {0.5, 30},  {0.6f, 36},    {0.45f, 27},
        {0.2f, 12}, {1.0, 60},  {2.5, 150}, {1.0 / 60, 1}, {0.0, 1},
        {-1.0, 1},  {0.01, 1},  {0.02, 2},  {0.0167, 2},   {0.3f, 18},
    };
    for (const WaitCase& c : cases) {
        // Begun outside a frame and from a per-frame call: both count from that frame.
        for (const bool fromUpdate : {false, true}) {
            SCOPED_TRACE(std::to_string(c.seconds) + (fromUpdate ? " from update" : ""));
            RoutineWorld w;
            w.step(7);
            std::uint64_t begun = 0;
            std::uint64_t resumed = 0;
            // Reads the frame number before starting, so both ways of beginning measure from the
            // frame that was current at the start.
            auto begin = [&] {
                begun = w.frame();
                w.routines.start(w.host, waitThenMark(c.seconds, &resumed, &w.world));
            };
            if (fromUpdate) {
                w.host->update = [&] {
                    // The hook runs in every later frame too; begun is at least 8 once set, so the
                    // routine starts only once.
                    if (begun == 0) {
                        begin();
                    }
                };
                w.step();
            } else {
                begin();
            }
            // Three spare frames let a late resume be recorded and show up as a wrong difference.
            // With no resume at all, resumed stays 0 and the unsigned subtraction wraps to a huge
            // number.
            w.step(static_cast<int>(c.frames) + 3);
            EXPECT_EQ(resumed - begun, c.frames);
        }
    }
}

TEST(RoutineTiming, ReusedWaitDoesNotDrift) {
    RoutineWorld w;
    std::vector<std::uint64_t> resumes;
    auto loop = [](std::vector<std::uint64_t>* out, const World* world) -> Routine {
        // One wait object serves every round, so awaiting it must begin a fresh 0.15 s each time.
        WaitForSeconds wait(0.15f);
        for (;;) {
            co_await wait;
            out->push_back(world->time().frameCount);
        }
    };
    w.routines.start(w.host, loop(&resumes, &w.world));
    // Exactly enough frames for 200 periods of 9. Wait 0 ends in frame 9 and wait 199 in frame
    // 1800, the last one stepped, so a single frame of drift loses an entry.
    w.step(9 * 200);
    ASSERT_EQ(resumes.size(), 200u);
    for (std::size_t i = 0; i < resumes.size(); ++i) {
        EXPECT_EQ(resumes[i], 9 * (i + 1)) << "period " << i;
    }
}

TEST(RoutineTiming, RunsAtOnceUpToItsFirstWait) {
    RoutineWorld w;
    std::vector<std::string> trace;
    auto body = [](std::vector<std::string>* t) -> Routine {
        t->push_back("before");
        co_await WaitForFrame{};
        t->push_back("after");
    };
    const RoutineHandle h = w.routines.start(w.host, body(&trace));
    EXPECT_EQ(trace, std::vector<std::string>{"before"});
    EXPECT_TRUE(w.routines.isRunning(h));
    w.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "after"}));
    EXPECT_FALSE(w.routines.isRunning(h));
    EXPECT_EQ(w.routines.runningCount(), 0u);

    // One that never waits has ended when start returns.
    auto instant = [](int* n) -> Routine {
        ++*n;
        co_return;
    };
    int n = 0;
    EXPECT_FALSE(w.routines.isRunning(w.routines.start(w.host, instant(&n))));
    EXPECT_EQ(n, 1);
}

// The routine starts before frame 1 and first resumes in frame 1, after that frame's update. Its
// third wait ends in frame 3, which leaves frame 4 with an update only.
TEST(RoutineTiming, FrameWaitsRunEveryFrameAfterTheWorldsUpdates) {
    RoutineWorld w;
    std::vector<std::string> trace;
    w.host->update = [&] { trace.push_back("update " + std::to_string(w.frame())); };
    auto body = [](std::vector<std::string>* t, const World* world) -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await WaitForFrame{};
            t->push_back("routine " + std::to_string(world->time().frameCount));
        }
    };
    w.routines.start(w.host, body(&trace, &w.world));
    w.step(4);
    EXPECT_EQ(trace, (std::vector<std::string>{"update 1", "routine 1", "update 2", "routine 2",
                                               "update 3", "routine 3", "update 4"}));
}

TEST(RoutineTiming, TimeScaleZeroFreezesOnlyGameTimeWaits) {
    RoutineWorld w;
    int frames = 0;
    std::uint64_t game = 0;
    std::uint64_t real = 0;
    auto everyFrame = [](int* n) -> Routine {
        for (;;) {
            co_await WaitForFrame{};
            ++*n;
        }
    };
    auto realWait = [](std::uint64_t* at, const World* world) -> Routine {
        co_await WaitForSecondsRealtime(0.5);
        *at = world->time().frameCount;
    };
    // Set before the routines start, so the game-time wait gets no progress from the 60 frames
    // below, while the realtime wait of 0.5 s still ends in frame 30.
    w.world.time().timeScale = 0;
    w.routines.start(w.host, everyFrame(&frames));
    w.routines.start(w.host, waitThenMark(0.1, &game, &w.world));
    w.routines.start(w.host, realWait(&real, &w.world));
    w.step(60);
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(game, 0u);
    EXPECT_EQ(real, 30u);

    w.world.time().timeScale = 2; // 0.1 s of game time is 3 frames at double speed
    w.step(3);
    EXPECT_EQ(game, 63u);
}

// Only real waits cost frames. Child 1 starts inside start() in frame 0 and ends 0.1 s later in
// frame 6. The instant child then runs and child 2 begins in that same frame, ending in frame 12.
// Awaiting an empty Routine passes straight through, so the parent also finishes in frame 12.
TEST(RoutineNesting, AwaitedRoutineRunsInPlaceAndResumesItsCaller) {
    RoutineWorld w;
    std::vector<std::string> trace;
    auto child = [](std::vector<std::string>* t, const World* world, int id) -> Routine {
        t->push_back("child " + std::to_string(id) + " in " +
                     std::to_string(world->time().frameCount));
        co_await WaitForSeconds(0.1);
        t->push_back("child " + std::to_string(id) + " out " +
                     std::to_string(world->time().frameCount));
    };
    auto instant = [](std::vector<std::string>* t) -> Routine {
        t->push_back("instant");
        co_return;
    };
    auto parent = [&](std::vector<std::string>* t, const World* world) -> Routine {
        co_await child(t, world, 1);
        co_await instant(t);
        co_await child(t, world, 2);
        co_await Routine{};
        t->push_back("parent done " + std::to_string(world->time().frameCount));
    };
    const RoutineHandle h = w.routines.start(w.host, parent(&trace, &w.world));
    w.step(20);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"child 1 in 0", "child 1 out 6", "instant", "child 2 in 6",
                                        "child 2 out 12", "parent done 12"}));
    EXPECT_FALSE(w.routines.isRunning(h));
}

TEST(RoutineNesting, StoppingWhileNestedDestroysTheWholeChain) {
    RoutineWorld w;
    bool childGone = false;
    bool parentGone = false;
    bool resumed = false;
    auto child = [](bool* gone) -> Routine {
        // Lives in the child's own coroutine frame, so its flag shows that this frame was
        // destroyed, separately from the parent's.
        Guard g(gone);
        co_await WaitForSeconds(1);
    };
    auto parent = [&](bool* gone) -> Routine {
        Guard g(gone);
        co_await child(&childGone);
        resumed = true;
    };
    const RoutineHandle h = w.routines.start(w.host, parent(&parentGone));
    w.step(5);
    // Stops in frame 5 of a 60-frame wait. The flags are checked with no step between, so stop()
    // itself must destroy both frames. The 120 steps that follow pass the point where the wait
    // would have ended.
    w.routines.stop(h);
    EXPECT_TRUE(childGone);
    EXPECT_TRUE(parentGone);
    w.step(120);
    EXPECT_FALSE(resumed);
}

// The throw happens in the child after a frame wait, so it surfaces while the world is stepping,
// not in start(). It must not escape from step(), and the parent is destroyed without running past
// its co_await.
TEST(RoutineErrors, AnExceptionEndsTheRoutineWithAnErrorLine) {
    RoutineWorld w;
    bool parentGone = false;
    bool parentResumed = false;
    auto thrower = []() -> Routine {
        co_await WaitForFrame{};
        throw std::runtime_error("token lost");
    };
    auto parent = [&]() -> Routine {
        Guard g(&parentGone);
        co_await thrower();
        parentResumed = true;
    };
    const RoutineHandle h = w.routines.start(w.host, parent());
    w.step(2);
    EXPECT_FALSE(w.routines.isRunning(h));
    EXPECT_TRUE(parentGone);
    EXPECT_FALSE(parentResumed);
    ASSERT_FALSE(w.world.log().lines().empty());
    EXPECT_EQ(w.world.log().lines().back().level, LogLevel::Error);
    EXPECT_NE(w.world.log().lines().back().text.find("token lost"), std::string::npos);
}

TEST(RoutineDelayedCall, RunsOnceAfterTheDelay) {
    RoutineWorld w;
    std::vector<std::uint64_t> calls;
    w.step(3);
    // Scheduled in frame 3: 0.2f is 12 frames, which gives 15, and a delay of 0 runs in the next
    // frame, 4. The second call therefore fires first.
    w.routines.delayedCall(w.host, 0.2f, [&] { calls.push_back(w.frame()); });
    w.routines.delayedCall(w.host, 0, [&] { calls.push_back(w.frame()); });
    w.step(60);
    EXPECT_EQ(calls, (std::vector<std::uint64_t>{4, 15}));
}

TEST(RoutineDelayedCall, StoppedOrOwnerlessCallsNeverRun) {
    RoutineWorld w;
    int calls = 0;
    const RoutineHandle h = w.routines.delayedCall(w.host, 0.1, [&] { ++calls; });
    w.routines.stop(h);
    Node* other = w.world.createNode("other");
    auto* owner = other->addComponent<Host>();
    w.routines.delayedCall(owner, 0.1, [&] { ++calls; });
    w.world.destroy(other);
    w.routines.delayedCall(w.host, 0.1, std::function<void()>{}); // empty: skipped
    // The delays are 6 frames, so 30 steps would show any call that survived. The running count
    // must also be zero, so that a cancelled call leaves no waiting entry behind.
    w.step(30);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(w.routines.runningCount(), 0u);
}

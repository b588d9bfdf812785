/*
 * Checks every way a running routine can be ended from outside or from within: by handle, through
 * its owner's node, by another routine, from a component callback, and by the scheduler's own end.
 * Most bodies keep a local Guard whose flag shows when the coroutine frame is destroyed, while
 * counters show how often the body resumed. Starting a routine runs it up to its first wait, so
 * its locals exist before the first step. A routine that is executing cannot lose its frame at
 * once; it ends at its next wait.
 */
#include "RoutineTestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace glyph;
using namespace glyph::test;

namespace {

// Counts its resumptions, one a frame, until it is stopped.
Routine ticker(int* ticks, bool* destroyed) {
    // Lives in the coroutine frame, so the flag is set when the frame is destroyed; the endless
    // loop never gets there by returning.
    Guard g(destroyed);
    for (;;) {
        co_await WaitForFrame{};
        ++*ticks;
    }
}

} // namespace

TEST(RoutineStop, ByHandleDestroysTheFrameAtOnce) {
    RoutineWorld w;
    int ticks = 0;
    bool gone = false;
    const RoutineHandle h = w.routines.start(w.host, ticker(&ticks, &gone));
    w.step(3);
    w.routines.stop(h);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(w.routines.isRunning(h));
    w.step(3);
    EXPECT_EQ(ticks, 3);
}

TEST(RoutineStop, StaleHandlesAreHarmless) {
    RoutineWorld w;
    int oldTicks = 0;
    int newTicks = 0;
    bool oldGone = false;
    bool newGone = false;
    const RoutineHandle old = w.routines.start(w.host, ticker(&oldTicks, &oldGone));
    w.routines.stop(old);
    // The new routine takes the old one's slot; the old handle must not reach it.
    const RoutineHandle fresh = w.routines.start(w.host, ticker(&newTicks, &newGone));
    // The same slot number comes back, so the id alone cannot tell the two routines apart; the
    // handle must carry something more that differs.
    EXPECT_EQ(fresh.id, old.id);
    w.routines.stop(old);
    w.routines.stop(RoutineHandle{});
    // An id far beyond the slots in use must be ignored rather than looked up.
    w.routines.stop(RoutineHandle{999, 1});
    EXPECT_FALSE(w.routines.isRunning(old));
    EXPECT_TRUE(w.routines.isRunning(fresh));
    w.step(2);
    EXPECT_EQ(newTicks, 2);
    EXPECT_FALSE(newGone);
}

TEST(RoutineStop, WithTheOwnersNode) {
    struct Case {
        const char* name;
        std::function<void(World&, Node& parent, Node& self)> end;
    };
    // The cases differ in whether the node itself or its parent goes, and whether it is switched
    // off, queued for destruction or destroyed now. The owner's routine must stop in each of them.
    const Case cases[] = {
        {"deactivated", [](World&, Node&, Node& n) { n.setActive(false); }},
        {"parent deactivated", [](World&, Node& p, Node&) { p.setActive(false); }},
        {"destroyed", [](World& w, Node&, Node& n) { w.destroy(&n); }},
        {"parent destroyed at once", [](World& w, Node& p, Node&) { w.destroyImmediate(&p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineWorld w;
        Node* parent = w.world.createNode("parent");
        Node* self = w.world.createNode("self", parent);
        auto* owner = self->addComponent<Host>();
        int ticks = 0;
        int otherTicks = 0;
        bool gone = false;
        bool otherGone = false;
        const RoutineHandle h = w.routines.start(owner, ticker(&ticks, &gone));
        const RoutineHandle other = w.routines.start(w.host, ticker(&otherTicks, &otherGone));
        w.step(2);
        c.end(w.world, *parent, *self);
        EXPECT_TRUE(gone); // the frame goes at once, not at the end of the frame
        EXPECT_FALSE(w.routines.isRunning(h));
        w.step(3);
        EXPECT_EQ(ticks, 2);
        EXPECT_TRUE(w.routines.isRunning(other));
        // Two steps before the end and three after it: a routine with another owner is untouched.
        EXPECT_EQ(otherTicks, 5);
    }
}

// However its earlier routines ended (on their own, by handle, from inside, as a delayed
// call), the routines an owner runs later still stop with its node, and an owner whose
// routines have all ended is switched off without harm.
TEST(RoutineStop, WithTheOwnersNodeAfterItsEarlierRoutinesEnded) {
    RoutineWorld w;
    Node* self = w.world.createNode("self");
    auto* owner = self->addComponent<Host>();
    RoutineScheduler& r = w.routines;
    int ticks = 0, otherTicks = 0, calls = 0;
    bool gone = false, otherGone = false, stoppedGone = false;
    auto once = [](int* n) -> Routine {
        co_await WaitForFrame{};
        ++*n;
    };
    RoutineHandle itself;
    // Takes a pointer to the handle because the handle is known only once start has returned. The
    // first wait puts the read off until after that assignment.
    auto stopsItself = [](RoutineScheduler& s, RoutineHandle* h) -> Routine {
        co_await WaitForFrame{};
        s.stop(*h);
        co_await WaitForFrame{};
    };
    int ran = 0;
    r.start(owner, once(&ran));
    // Stopped before any step, so it ends by handle without having ticked.
    r.stop(r.start(owner, ticker(&ticks, &stoppedGone)));
    itself = r.start(owner, stopsItself(r, &itself));
    r.delayedCall(owner, 0.05, [&calls] { ++calls; });
    r.start(owner, once(&ran));
    w.step(6);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(calls, 1);
    // All five have ended by different routes, so switching the node off next has to cope with an
    // owner that has nothing left to stop.
    EXPECT_EQ(r.runningCount(), 0u);
    self->setActive(false); // owns nothing now
    self->setActive(true);

    const RoutineHandle h = r.start(owner, ticker(&ticks, &gone));
    const RoutineHandle other = r.start(w.host, ticker(&otherTicks, &otherGone));
    // One of the owner's routines ending by itself must not make the owner lose track of the
    // ticker, which still has to stop with the node.
    r.start(owner, once(&ran)); // ends while the ticker runs on
    w.step(2);
    EXPECT_EQ(ran, 3);
    self->setActive(false);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(r.isRunning(h));
    EXPECT_TRUE(r.isRunning(other));
}

TEST(RoutineStop, ReactivatedOwnerDoesNotRestartAndInactiveOwnerIsRefused) {
    RoutineWorld w;
    int ticks = 0;
    bool gone = false;
    const RoutineHandle h = w.routines.start(w.host, ticker(&ticks, &gone));
    // Off and on again with no step in between: the routine is stopped by the switch itself, so it
    // never ticks.
    w.node->setActive(false);
    w.node->setActive(true);
    w.step(2);
    EXPECT_FALSE(w.routines.isRunning(h));
    EXPECT_EQ(ticks, 0);

    w.node->setActive(false);
    int refusedTicks = 0;
    bool refusedGone = false;
    // A refused start gives a handle that tests false, logs a warning and leaves nothing to run
    // later, even when the node is switched on again.
    EXPECT_FALSE(w.routines.start(w.host, ticker(&refusedTicks, &refusedGone)));
    EXPECT_EQ(w.world.log().lines().back().level, LogLevel::Warning);
    w.node->setActive(true);
    w.step(2);
    EXPECT_EQ(refusedTicks, 0);
    EXPECT_EQ(w.routines.runningCount(), 0u);
}

TEST(RoutineStop, ItselfFromInsideEndsAtItsNextWait) {
    RoutineWorld w;
    RoutineHandle self;
    std::vector<std::string> trace;
    bool gone = false;
    // The body reaches its captures through this lambda object, so the lambda is kept in a named
    // variable that outlives the running routine.
    auto body = [&]() -> Routine {
        Guard g(&gone);
        co_await WaitForFrame{};
        // The stop counts at once for isRunning, but the frame is still executing and has to stay
        // until the next wait. Destroying it here would pull the locals out from under the code
        // below.
        w.routines.stop(self);
        trace.push_back(w.routines.isRunning(self) ? "still running" : "stopped");
        trace.push_back(gone ? "frame gone" : "frame kept"); // locals are still usable here
        co_await WaitForFrame{};
        trace.push_back("resumed");
    };
    self = w.routines.start(w.host, body());
    w.step(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"stopped", "frame kept"}));
    EXPECT_TRUE(gone);
    EXPECT_EQ(w.routines.runningCount(), 0u);
}

// Routines resume in the order they were started, so the killer sits between one that has already
// run in this pass and one that has not. Both removals happen while the scheduler is still going
// through its list.
TEST(RoutineStop, OneRoutineStopsOthersInTheSamePass) {
    RoutineWorld w;
    int earlierTicks = 0;
    int laterTicks = 0;
    bool earlierGone = false;
    bool laterGone = false;
    RoutineHandle earlier;
    RoutineHandle later;
    earlier = w.routines.start(w.host, ticker(&earlierTicks, &earlierGone));
    auto killer = [&]() -> Routine {
        co_await WaitForFrame{};
        w.routines.stop(earlier);
        w.routines.stop(later);
        // Keeps the killer itself waiting beyond the three steps, so only its victims end.
        co_await WaitForSeconds(10);
    };
    w.routines.start(w.host, killer());
    later = w.routines.start(w.host, ticker(&laterTicks, &laterGone));
    w.step(3);
    EXPECT_EQ(earlierTicks, 1); // resumed before the killer in frame 1
    EXPECT_EQ(laterTicks, 0);   // stopped before its turn in frame 1
    EXPECT_TRUE(earlierGone);
    EXPECT_TRUE(laterGone);
}

TEST(RoutineStop, FromComponentCallbacksAndOwnNodeDeactivation) {
    RoutineWorld w;
    int ticks = 0;
    bool gone = false;
    const RoutineHandle h = w.routines.start(w.host, ticker(&ticks, &gone));
    w.host->update = [&] {
        if (w.frame() == 2) {
            w.routines.stop(h);
        }
    };
    w.step(4);
    // Component updates come before routines within a frame: the ticker resumes in frame 1 and is
    // stopped in frame 2 before its turn. The other order would give 2.
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(gone);

    // A routine switching its own owner's node off stops itself.
    bool selfGone = false;
    std::vector<std::string> trace;
    auto hide = [&]() -> Routine {
        Guard g(&selfGone);
        co_await WaitForFrame{};
        // The call returns into the routine, which still runs the next line and ends at the wait
        // after it.
        w.node->setActive(false);
        trace.push_back("hid");
        co_await WaitForFrame{};
        trace.push_back("resumed");
    };
    w.host->update = nullptr;
    const RoutineHandle hider = w.routines.start(w.host, hide());
    w.step(3);
    EXPECT_EQ(trace, std::vector<std::string>{"hid"});
    EXPECT_TRUE(selfGone);
    EXPECT_FALSE(w.routines.isRunning(hider));
}

TEST(RoutineStop, FrameDestructorsMayStartAndStopRoutines) {
    RoutineWorld w;
    int restartedTicks = 0;
    bool restartedGone = false;
    // Runs its function while the coroutine frame is being destroyed, which puts the calls below
    // inside the scheduler's own stop.
    struct OnDestroy {
        std::function<void()> run;
        ~OnDestroy() { run(); }
    };
    RoutineHandle self;
    auto body = [&]() -> Routine {
        OnDestroy d{[&] {
            // The routine is already being stopped, so this must not destroy its frame a second
            // time.
            w.routines.stop(self);
            // A null owner ties the routine to no node. It is started in the middle of another's
            // removal and must still get its two ticks.
            w.routines.start(nullptr, ticker(&restartedTicks, &restartedGone));
        }};
        co_await WaitForSeconds(5);
    };
    self = w.routines.start(w.host, body());
    w.routines.stop(self);
    w.step(2);
    EXPECT_EQ(restartedTicks, 2);
}

TEST(RoutineStop, SchedulerTeardownDestroysUnownedRoutines) {
    // Declared outside the block because the guard writes to the flag while the world is being
    // torn down.
    int ticks = 0;
    bool gone = false;
    {
        RoutineWorld w;
        w.routines.start(nullptr, ticker(&ticks, &gone));
        w.step();
    }
    EXPECT_TRUE(gone);
}

namespace {

// Its routine touches the component after every wait.
struct Blinker : Component {
    int blinks = 0;
    // As a member coroutine it keeps the component's address in its frame, so resuming it after
    // the component is gone would write to freed memory.
    Routine blink() {
        for (;;) {
            co_await WaitForFrame{};
            ++blinks;
        }
    }
};

// The component comes second, so only the awaited member routine names it.
Routine awaitBlink(int* after, Blinker* b) {
    co_await WaitForFrame{};
    co_await b->blink();
    ++*after;
}

} // namespace

// A routine of another component, run by the host or awaited by the host's routine, holds
// that component: it stops when that component's node goes, not only with the host's.
TEST(RoutineStop, WithTheComponentWhoseRoutineItRuns) {
    struct Case {
        const char* name;
        bool nested;
        std::function<void(World&, Node&)> end;
    };
    const Case cases[] = {
        {"run by the host, destroyed", false, [](World& w, Node& n) { w.destroyImmediate(&n); }},
        {"awaited, destroyed", true, [](World& w, Node& n) { w.destroyImmediate(&n); }},
        {"run by the host, switched off", false, [](World&, Node& n) { n.setActive(false); }},
        {"awaited, switched off", true, [](World&, Node& n) { n.setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineWorld w;
        Node* lamp = w.world.createNode("lamp");
        auto* blinker = lamp->addComponent<Blinker>();
        int after = 0;
        const RoutineHandle h = c.nested ? w.routines.start(w.host, awaitBlink(&after, blinker))
                                         : w.routines.start(w.host, blinker->blink());
        w.step(3);
        // Awaited, the first frame is spent on the outer wait and blinking starts with the second,
        // so three steps give 2 blinks instead of 3.
        EXPECT_EQ(blinker->blinks, c.nested ? 2 : 3);
        c.end(w.world, *lamp);
        EXPECT_FALSE(w.routines.isRunning(h));
        w.step(3);
        // Stopping the inner routine ends the outer one too, rather than letting it carry on past
        // its co_await.
        EXPECT_EQ(after, 0);
        EXPECT_EQ(w.routines.runningCount(), 0u);
    }
    RoutineWorld w;
    Node* lamp = w.world.createNode("lamp");
    auto* blinker = lamp->addComponent<Blinker>();
    lamp->setActive(false);
    // The host is active, but the component whose routine this is is not, and that is enough for a
    // refusal.
    EXPECT_FALSE(w.routines.start(w.host, blinker->blink()));
    EXPECT_EQ(w.world.log().lines().back().level, LogLevel::Warning);
}

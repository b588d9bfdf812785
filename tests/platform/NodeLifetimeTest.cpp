#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace glyph;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Writes into its own node when its routines run, so a routine that outlives the node
// touches freed memory.
struct Mover : Component {
    int* runs = nullptr;
    Routine nudgeLater() {
        co_await WaitForSeconds(0.5);
        node().setLocalScale({3, 3, 3});
        ++*runs;
    }
};

// A holder with a plain child "n", and a pooled "Crate" with a "Port" below its root.
// Every kind of deferred work is put on one node, then that node goes in some way, in the
// middle of the work.
struct Lifetime {
    World world;
    ObjectPool& pool = world.pool();
    TweenManager& tw = world.tweens();
    Node* holder = world.createNode("Holder");
    Node* plain = world.createNode("n", holder);
    Node* crate = nullptr;
    Node* n = nullptr;
    int sequenceRuns = 0, tweenRuns = 0, routineRuns = 0;

    Lifetime() {
        pool.registerTemplate("Crate", [](Node& parent) {
            Node* root = parent.world().createNode("Crate", &parent);
            root->createChild("Port");
            return root;
        });
        crate = pool.spawn("Crate", holder);
    }
    void frames(int count) { glyph::test::frames(world, count, kFrame); }
    // A move, an interval and a callback that touches the node; a delayed tween whose
    // completion touches it; its own routine; and one of its member routines run by nobody.
    void putWorkOn(Node* on, bool targetOnly) {
        n = on;
        Sequence s = tw.sequence();
        if (targetOnly) {
            s.target(n->handle()).appendInterval(0.6f);
        } else {
            s.append(tw.localPosition(*n, {10, 0, 0}, 0.1f)).appendInterval(0.5f);
        }
        s.appendCallback([this] {
             n->setLocalScale({2, 2, 2});
             ++sequenceRuns;
         }).onComplete([this] { ++sequenceRuns; });
        tw.localRotation(*n, 45, 0.1f).delay(0.5f).onComplete([this] {
            n->name += "!";
            ++tweenRuns;
        });
        auto* mover = n->addComponent<Mover>();
        mover->runs = &routineRuns;
        world.routines().delayedCall(mover, 0.5, [this] {
            n->setLocalRotation(1);
            ++routineRuns;
        });
        world.routines().start(nullptr, mover->nudgeLater());
    }
};

struct Ending {
    const char* name;
    std::function<Node*(Lifetime&)> owner; // the node the work goes on
    std::function<void(Lifetime&)> end;
    bool tweensRun;
    bool pooled;
};

} // namespace

TEST(NodeLifetime, DeferredWorkDiesWithItsNode) {
    const Ending endings[] = {
        {"destroyed at the end of the frame", [](Lifetime& t) { return t.plain; },
         [](Lifetime& t) { t.world.destroy(t.n); }, false, false},
        {"destroyed at once", [](Lifetime& t) { return t.plain; },
         [](Lifetime& t) { t.world.destroyImmediate(t.n); }, false, false},
        {"parent destroyed", [](Lifetime& t) { return t.plain; },
         [](Lifetime& t) { t.world.destroy(t.holder); }, false, false},
        {"given back to the pool", [](Lifetime& t) { return t.crate; },
         [](Lifetime& t) { t.pool.despawn(t.crate); }, false, true},
        {"its copy given back", [](Lifetime& t) { return t.crate->findChild("Port"); },
         [](Lifetime& t) { t.pool.despawn(t.crate); }, false, true},
        // Switched off only: tweens go on (they follow the node while it exists), routines
        // of its components stop.
        {"switched off", [](Lifetime& t) { return t.plain; },
         [](Lifetime& t) { t.n->setActive(false); }, true, false},
    };
    for (const Ending& e : endings) {
        for (const bool targetOnly : {false, true}) {
            SCOPED_TRACE(std::string(e.name) + (targetOnly ? ", sequence by target" : ""));
            Lifetime t;
            t.putWorkOn(e.owner(t), targetOnly);
            t.frames(12); // the move has ended, the interval runs
            e.end(t);
            t.frames(5);
            if (e.pooled) {
                EXPECT_EQ(t.pool.spawn("Crate", t.holder), t.crate); // the next use
            }
            t.frames(60);
            EXPECT_EQ(t.sequenceRuns, e.tweensRun ? 2 : 0);
            EXPECT_EQ(t.tweenRuns, e.tweensRun ? 1 : 0);
            EXPECT_EQ(t.routineRuns, 0);
            EXPECT_EQ(t.tw.activeCount(), 0u);
            EXPECT_EQ(t.world.routines().runningCount(), 0u);
        }
    }
}

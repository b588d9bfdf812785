#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "support/Frames.h"
#include "support/Near.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace glyph;
using glyph::test::expectNear;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class TweenBasics : public ::testing::Test {
protected:
    void frames(int count) { glyph::test::frames(world, count, kFrame); }
    World world;
    TweenManager& tw = world.tweens();
};

} // namespace

// Each node convenience must drive its own property, in its own space.
TEST_F(TweenBasics, NodeConveniencesDriveTheirProperty) {
    struct Case {
        const char* name;
        std::function<Tween(TweenManager&, Node&)> start;
        std::function<Vec3(const Node&)> read;
        Vec3 mid, end;
    };
    const Case cases[] = {
        {"local position",
         [](TweenManager& t, Node& n) {
             return t.localPosition(n, {30, 40, 2}, 1.0f);
         },
         [](const Node& n) { return n.localPosition(); },
         {20, 30, 1},
         {30, 40, 2}},
        {"world position",
         [](TweenManager& t, Node& n) {
             return t.worldPosition(n, {300, 250, 0}, 1.0f);
         },
         [](const Node& n) { return n.worldPosition(); },
         {205, 160, 0},
         {300, 250, 0}},
        {"anchored position",
         [](TweenManager& t, Node& n) {
             return t.anchoredPosition(n, {0, 0}, 1.0f);
         },
         [](const Node& n) { return Vec3(n.anchoredPosition()); },
         {55, 35, 0},
         {0, 0, 0}},
        {"local scale",
         [](TweenManager& t, Node& n) {
             return t.localScale(n, {3, 2, 1}, 1.0f);
         },
         [](const Node& n) { return n.localScale(); },
         {2, 1.5f, 1},
         {3, 2, 1}},
        {"local rotation",
         [](TweenManager& t, Node& n) { return t.localRotation(n, 90, 1.0f); },
         [](const Node& n) { return Vec3(n.localRotation(), 0, 0); },
         {45, 0, 0},
         {90, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parent's offset and rectangle tell the spaces apart: local (10, 20) is world
        // (110, 70) and, anchored at the parent's lower-left corner, anchored (110, 70).
        Node* parent = world.createNode("parent");
        parent->setLocalPosition({100, 50, 0});
        parent->size = {200, 100};
        Node* n = world.createNode("n", parent);
        n->anchor = {0, 0};
        n->setLocalPosition({10, 20, 0});
        int completed = 0;
        c.start(tw, *n).ease(Ease::Linear).onComplete([&] { ++completed; });
        frames(30);
        expectNear(c.read(*n), c.mid);
        EXPECT_EQ(completed, 0);
        frames(30);
        expectNear(c.read(*n), c.end, 1e-4f);
        EXPECT_EQ(completed, 1);
        frames(5);
        EXPECT_EQ(completed, 1);
        world.destroyImmediate(parent);
    }
}

TEST_F(TweenBasics, FinalStepWritesTheExactEndThenUpdateThenCompletion) {
    std::vector<std::string> journal;
    float value = 0.1f;
    tw.floatTo(
          {}, [&] { return value; },
          [&](float v) {
              value = v;
              journal.push_back("set");
          },
          0.7f, 0.1f)
        .ease(Ease::InSine)
        .onUpdate([&] { journal.push_back("update"); })
        .onComplete([&] {
            journal.push_back("complete");
            EXPECT_EQ(value, 0.7f);
        });
    frames(5);
    EXPECT_EQ(journal.size(), 10u);
    EXPECT_LT(value, 0.7f);
    frames(3);
    const std::vector<std::string> tail(journal.end() - 3, journal.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"set", "update", "complete"}));
    EXPECT_EQ(journal.size(), 13u);
    EXPECT_EQ(value, 0.7f);
}

// The start value is read at the first update, after the delay, not when the tween is made.
TEST_F(TweenBasics, StartValueIsTakenWhenTheDelayEnds) {
    Node* n = world.createNode("n");
    TweenHandle h = tw.localPosition(*n, {100, 0, 0}, 1.0f).ease(Ease::Linear).delay(0.5f);
    n->setLocalPosition({50, 0, 0});
    frames(29);
    EXPECT_EQ(n->localPosition().x, 50.0f); // untouched during the delay
    EXPECT_TRUE(tw.isActive(h));
    n->setLocalPosition({60, 0, 0});
    frames(31); // the delay ends, then half the tween
    EXPECT_NEAR(n->localPosition().x, 80.0f, 0.01f);
    frames(30);
    EXPECT_EQ(n->localPosition().x, 100.0f);
    EXPECT_FALSE(tw.isActive(h));
}

TEST_F(TweenBasics, IntTweensRoundEachStep) {
    int score = 0;
    std::vector<int> seen;
    tw.intTo(
          {}, [&] { return score; },
          [&](int v) {
              score = v;
              seen.push_back(v);
          },
          3, 0.1f)
        .ease(Ease::Linear);
    frames(6);
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 2, 3, 3})); // 0.5, 1, 1.5, 2, 2.5, 3
}

TEST_F(TweenBasics, KillStopsWithoutCompletingAndStaleHandlesAreHarmless) {
    Node* n = world.createNode("n");
    int completed = 0;
    TweenHandle h =
        tw.localPosition(*n, {100, 0, 0}, 1.0f).ease(Ease::Linear).onComplete([&] { ++completed; });
    frames(30);
    tw.kill(h);
    EXPECT_FALSE(tw.isActive(h));
    const float frozen = n->localPosition().x;
    frames(60);
    EXPECT_EQ(n->localPosition().x, frozen);
    EXPECT_EQ(completed, 0);

    // A new tween may take the old record; the old handle must not reach it.
    TweenHandle next = tw.localScale(*n, {2, 2, 2}, 1.0f);
    tw.kill(h);
    tw.kill(h, true);
    EXPECT_TRUE(tw.isActive(next));
    EXPECT_FALSE(tw.isActive(TweenHandle{}));
    tw.kill(TweenHandle{});
    tw.kill(TweenHandle{999999, 1});
    EXPECT_EQ(tw.activeCount(), 1u);
}

TEST_F(TweenBasics, KillCompletingWritesTheEndAndCompletesOnce) {
    Node* n = world.createNode("n");
    int completed = 0;
    TweenHandle started = tw.localPosition(*n, {100, 0, 0}, 1.0f).onComplete([&] {
        ++completed;
        EXPECT_EQ(n->localPosition().x, 100.0f);
    });
    frames(10);
    tw.kill(started, true);
    EXPECT_EQ(completed, 1);
    // One that never ran still reads its start, then lands on the end.
    float v = 5;
    tw.floatTo(
          {}, [&] { return v; }, [&](float x) { v = x; }, 9, 1.0f)
        .delay(3)
        .onComplete([&] { ++completed; });
    tw.killAll(true);
    EXPECT_EQ(v, 9.0f);
    EXPECT_EQ(completed, 2);
    frames(5);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(tw.activeCount(), 0u);
}

TEST_F(TweenBasics, KillTargetStopsEveryTweenAndSequenceOnIt) {
    Node* a = world.createNode("a");
    Node* b = world.createNode("b");
    int completed = 0;
    auto count = [&] { ++completed; };
    float alpha = 1;
    tw.localPosition(*a, {100, 0, 0}, 1.0f).onComplete(count);
    tw.floatTo(
          a->handle(), [&] { return alpha; }, [&](float x) { alpha = x; }, 0, 1.0f)
        .onComplete(count);
    TweenHandle onB = tw.localPosition(*b, {100, 0, 0}, 1.0f).ease(Ease::Linear);
    // A sequence is found through any of its tweens.
    TweenHandle seq = tw.sequence()
                          .append(tw.localScale(*b, {2, 2, 2}, 0.5f).onComplete(count))
                          .append(tw.localRotation(*a, 90, 0.5f))
                          .onComplete(count);
    frames(15);
    const Vec3 scaleAtKill = b->localScale();
    EXPECT_EQ(tw.killTarget(a->handle()), 3);
    EXPECT_FALSE(tw.isActive(seq));
    EXPECT_TRUE(tw.isActive(onB));
    frames(60);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(b->localScale(), scaleAtKill);
    EXPECT_EQ(b->localPosition().x, 100.0f);
    EXPECT_EQ(a->localRotation(), 0.0f);
    EXPECT_EQ(tw.killTarget(Handle{}), 0);

    // Completing: each lands on its end and reports.
    tw.localPosition(*a, {-50, 0, 0}, 1.0f).onComplete(count);
    tw.localScale(*a, {4, 4, 4}, 1.0f).onComplete(count);
    frames(1);
    EXPECT_EQ(tw.killTarget(a->handle(), true), 2);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(a->localPosition().x, -50.0f);
    EXPECT_EQ(a->localScale(), (Vec3{4, 4, 4}));
}

TEST_F(TweenBasics, TweenOnAGoneNodeDiesQuietly) {
    Node* n = world.createNode("n");
    int sets = 0, updates = 0, completed = 0;
    float alpha = 1;
    TweenHandle fade = tw.floatTo(
                             n->handle(), [&] { return alpha; },
                             [&](float x) {
                                 alpha = x;
                                 ++sets;
                             },
                             0, 1.0f)
                           .onUpdate([&] { ++updates; })
                           .onComplete([&] { ++completed; });
    TweenHandle move = tw.localPosition(*n, {9, 9, 9}, 1.0f).onComplete([&] { ++completed; });
    frames(10);
    EXPECT_EQ(sets, 10);
    world.destroyImmediate(n);
    frames(60);
    EXPECT_EQ(sets, 10);
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(tw.isActive(fade));
    EXPECT_FALSE(tw.isActive(move));

    // Completing a tween whose node is gone writes nothing either.
    Node* m = world.createNode("m");
    TweenHandle late = tw.floatTo(
                             m->handle(), [&] { return alpha; },
                             [&](float x) {
                                 alpha = x;
                                 ++sets;
                             },
                             0, 1.0f)
                           .onComplete([&] { ++completed; });
    world.destroy(m);
    frames(1); // the node goes at the end of this frame
    const int setsBefore = sets;
    tw.kill(late, true);
    EXPECT_EQ(sets, setsBefore);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenBasics, RealTimeTweensRunWhileGameTimeIsFrozen) {
    Node* game = world.createNode("game");
    Node* real = world.createNode("real");
    tw.localPosition(*game, {100, 0, 0}, 1.0f).ease(Ease::Linear);
    TweenHandle unscaled = tw.localPosition(*real, {100, 0, 0}, 1.0f).ease(Ease::Linear).realTime();
    world.time().timeScale = 0;
    frames(30);
    EXPECT_NEAR(real->localPosition().x, 50.0f, 0.01f);
    EXPECT_EQ(game->localPosition().x, 0.0f);
    frames(30);
    EXPECT_EQ(real->localPosition().x, 100.0f);
    EXPECT_FALSE(tw.isActive(unscaled));
    EXPECT_EQ(game->localPosition().x, 0.0f);
    world.time().timeScale = 2;
    frames(15);
    EXPECT_NEAR(game->localPosition().x, 50.0f, 0.01f);
}

// Callbacks are the game's own code: they start and kill tweens in the middle of the pass.
TEST_F(TweenBasics, CallbacksMayStartAndKillTweensMidPass) {
    Node* n = world.createNode("n");
    std::vector<std::uint64_t> laps;
    // Restarting from the completion: the new tween starts with the next frame.
    std::function<void()> lap = [&] {
        tw.localPosition(*n, {laps.size() % 2 ? 0.0f : 10.0f, 0, 0}, 0.5f).onComplete([&] {
            laps.push_back(world.time().frameCount);
            if (laps.size() < 3) {
                lap();
            }
        });
    };
    lap();
    // One that kills itself from its own step, one that kills itself on completion.
    int selfSteps = 0;
    TweenHandle self;
    self = tw.localScale(*n, {5, 5, 5}, 1.0f).onUpdate([&] {
        ++selfSteps;
        tw.kill(self);
        tw.kill(self, true);
    });
    TweenHandle done;
    int doneCount = 0;
    done = tw.localRotation(*n, 10, 0.1f).onComplete([&] {
        ++doneCount;
        tw.kill(done, true);
    });
    // The first kills the second, later in the same pass, before it moves.
    Node* victimNode = world.createNode("victim");
    int victimDone = 0;
    TweenHandle victim;
    tw.floatTo(
        {}, [] { return 0.0f; }, [&](float) { tw.kill(victim); }, 1, 1.0f);
    victim = tw.localPosition(*victimNode, {100, 0, 0}, 1.0f).onComplete([&] { ++victimDone; });

    // Killing itself, then starting another: the new one must not take the record whose
    // callback is still running.
    TweenHandle phoenix;
    phoenix = tw.localScale(*n, {1, 1, 1}, 1.0f).onUpdate([&tw = tw, &phoenix, n, check = 7] {
        tw.kill(phoenix);
        std::array<int, 12> filler; // as big as a callback gets, to cover every capture
        filler.fill(-1);
        tw.localScale(*n, {1, 1, 1}, 1.0f).onUpdate([filler] { EXPECT_EQ(filler[0], -1); });
        EXPECT_EQ(check, 7);
    });

    frames(100);
    EXPECT_EQ(laps, (std::vector<std::uint64_t>{30, 60, 90}));
    EXPECT_EQ(selfSteps, 1);
    EXPECT_EQ(doneCount, 1);
    EXPECT_EQ(victimNode->localPosition().x, 0.0f);
    EXPECT_EQ(victimDone, 0);
}

// Starting many tweens from inside a callback grows the pool while that callback runs; the
// running record must stay where it is (the sanitizer build catches a move).
TEST_F(TweenBasics, PoolGrowthInsideACallbackIsSafe) {
    Node* n = world.createNode("n");
    int spawned = 0;
    tw.localPosition(*n, {1, 0, 0}, 0.1f).onUpdate([&tw = tw, n, &spawned, magic = 1234] {
        for (int i = 0; i < 600; ++i) {
            tw.localScale(*n, {2, 2, 2}, 0.2f).onComplete([&spawned] { ++spawned; });
        }
        EXPECT_EQ(magic, 1234);
    });
    frames(1);
    EXPECT_EQ(tw.activeCount(), 601u);
    frames(30);
    EXPECT_EQ(spawned, 6 * 600);
    EXPECT_EQ(tw.activeCount(), 0u);
}

// killWithin goes by the tree as it is when it is called and by each tween's target as it
// is then: nodes moved in or out after their tweens were made, sequences given another
// target, a sequence whose tween on the subtree has already ended. Tweens made before the
// subtree's handles were renewed no longer aim at it: they die quietly on their next step.
TEST_F(TweenBasics, KillWithinGoesByTheTreeAndTheTargetsAsTheyAreNow) {
    struct Case {
        const char* name;
        // Puts one tween or sequence to work and returns it; may rearrange the nodes.
        std::function<TweenHandle(TweenManager&, World&, Node& top, Node& inner, Node& out)> make;
        bool killed;
    };
    const Case cases[] = {
        {"on a node below",
         [](TweenManager& t, World&, Node&, Node& in, Node&) {
             return t.localPosition(in, {5, 0, 0}, 1).handle();
         },
         true},
        {"on the top itself",
         [](TweenManager& t, World&, Node& top, Node&, Node&) {
             return t.localScale(top, {2, 2, 2}, 1).handle();
         },
         true},
        {"on a node outside",
         [](TweenManager& t, World&, Node&, Node&, Node& out) {
             return t.localPosition(out, {5, 0, 0}, 1).handle();
         },
         false},
        {"on a node moved in since",
         [](TweenManager& t, World&, Node&, Node& in, Node& out) {
             TweenHandle h = t.localPosition(out, {5, 0, 0}, 1);
             out.setParent(&in);
             return h;
         },
         true},
        {"on a node moved out since",
         [](TweenManager& t, World& w, Node&, Node& in, Node&) {
             TweenHandle h = t.localPosition(in, {5, 0, 0}, 1);
             in.setParent(&w.root());
             return h;
         },
         false},
        {"sequence given a target below",
         [](TweenManager& t, World&, Node&, Node& in, Node& out) {
             return t.sequence()
                 .target(out.handle())
                 .target(in.handle())
                 .appendInterval(1)
                 .handle();
         },
         true},
        {"sequence given another target",
         [](TweenManager& t, World&, Node&, Node& in, Node& out) {
             return t.sequence()
                 .target(in.handle())
                 .target(out.handle())
                 .appendInterval(1)
                 .handle();
         },
         false},
        {"sequence whose tween below has ended",
         [](TweenManager& t, World&, Node&, Node& in, Node& out) {
             return t.sequence()
                 .append(t.localPosition(in, {5, 0, 0}, 0.05f))
                 .append(t.localPosition(out, {5, 0, 0}, 1))
                 .handle();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        TweenManager& t = w.tweens();
        Node* top = w.createNode("top");
        Node* inner = top->createChild("mid")->createChild("inner");
        Node* out = w.createNode("out");
        // Others on both sides, which only the right ones may take along.
        TweenHandle below = t.localRotation(*top->child(0), 30, 2);
        TweenHandle beside = t.localRotation(*w.createNode("far"), 30, 2);
        TweenHandle made = c.make(t, w, *top, *inner, *out);
        for (int i = 0; i < 6; ++i) {
            w.frame(kFrame);
        }
        ASSERT_TRUE(t.isActive(made));
        EXPECT_EQ(t.killWithin(*top), c.killed ? 2 : 1);
        EXPECT_EQ(t.isActive(made), !c.killed);
        EXPECT_FALSE(t.isActive(below));
        EXPECT_TRUE(t.isActive(beside));
        // What is left runs on; the killed never move again.
        const Vec3 innerAt = inner->localPosition();
        w.frame(kFrame);
        if (c.killed) {
            EXPECT_EQ(inner->localPosition(), innerAt);
        }
        EXPECT_EQ(t.killWithin(*top), 0);
    }

    Node* top = world.createNode("top");
    Node* inner = top->createChild("inner");
    int completed = 0;
    TweenHandle old = tw.localPosition(*inner, {5, 0, 0}, 1).onComplete([&] { ++completed; });
    frames(6);
    world.renewHandles(*top);
    EXPECT_EQ(tw.killWithin(*top), 0);
    TweenHandle fresh = tw.localScale(*inner, {2, 2, 2}, 1);
    EXPECT_EQ(tw.killWithin(*top), 1);
    EXPECT_FALSE(tw.isActive(fresh));
    const Vec3 at = inner->localPosition();
    frames(70);
    EXPECT_FALSE(tw.isActive(old));
    EXPECT_EQ(inner->localPosition(), at);
    EXPECT_EQ(completed, 0);
}

// A node destroyed from inside another tween's callback, while records cannot yet be
// reused, takes its own tweens along; the records are reused afterwards without touching
// the node that has gone (the sanitizer build catches a stale reference).
TEST_F(TweenBasics, NodeDestroyedFromAnotherTweensCallbackTakesItsTweensAlong) {
    Node* a = world.createNode("a");
    Node* doomed = world.createNode("doomed");
    doomed->createChild("part");
    int doomedRuns = 0;
    TweenHandle own = tw.localPosition(*doomed, {9, 0, 0}, 1).onComplete([&] { ++doomedRuns; });
    TweenHandle part =
        tw.localScale(*doomed->child(0), {2, 2, 2}, 1).onComplete([&] { ++doomedRuns; });
    tw.localPosition(*a, {1, 0, 0}, 0.1f).onComplete([&] {
        world.destroyImmediate(doomed);
        // Many new tweens, reusing whatever records come free.
        for (int i = 0; i < 300; ++i) {
            tw.localRotation(*a, static_cast<float>(i), 0.2f);
        }
    });
    frames(10);
    EXPECT_FALSE(tw.isActive(own));
    EXPECT_FALSE(tw.isActive(part));
    frames(60);
    for (int i = 0; i < 300; ++i) {
        tw.localScale(*a, {3, 3, 3}, 0.1f);
    }
    frames(10);
    EXPECT_EQ(doomedRuns, 0);
    EXPECT_EQ(tw.activeCount(), 0u);
    EXPECT_EQ(tw.killWithin(world.root()), 0);
}

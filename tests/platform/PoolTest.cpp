/*
 * Exercises the world's object pool: copies are built by a registered template, handed out by
 * spawn, and switched off and parked under a storage node by despawn. The fixture registers one
 * template whose builder counts its runs, so a test can tell a reused copy from a new one. Besides
 * reuse order, the tests cover what must change between two uses of the same object: tweens stop,
 * components sleep, outside handles die, and references inside the copy survive. Counts of live,
 * idle and adopted nodes are checked along the way.
 */
#include "platform/anim/SkeletonAnimation.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/StateSwitcher.h"

#include "support/HeapCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using namespace glyph;

namespace {

using glyph::heapcount::allocations;
using glyph::heapcount::counting;

// Counts its lifecycle calls, so tests see when a copy wakes and sleeps.
struct Counter : Component {
    int creates = 0, enables = 0, disables = 0;
    void onCreate() override { ++creates; }
    void onEnable() override { ++enables; }
    void onDisable() override { ++disables; }
};

// The world is declared before the reference to its pool, and members are built in that order, so
// the reference binds to a pool that already exists.
struct Pool : ::testing::Test {
    void SetUp() override {
        world.log().setSink(nullptr);
        // The builder must put its root under the parent the pool passes in. The count goes up
        // once per copy really built, never on reuse.
        world.pool().registerTemplate("Token", [this](Node& parent) {
            ++built;
            Node* root = parent.world().createNode("Token", &parent);
            root->addComponent<Counter>();
            root->createChild("Visual");
            return root;
        });
        scene = world.createNode("Scene");
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const LogLine& l : world.log().lines()) {
            if (l.level == LogLevel::Error) {
                out.push_back(l.text);
            }
        }
        return out;
    }

    World world;
    ObjectPool& pool = world.pool();
    Node* scene = nullptr;
    int built = 0;
};

} // namespace

TEST_F(Pool, GivenBackCopiesComeBackLastInFirstOut) {
    Node* a = pool.spawn("Token", scene);
    Node* b = pool.spawn("Token", scene);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(a->parent(), scene);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(pool.liveCount("Token"), 2u);

    pool.despawn(a);
    pool.despawn(b);
    // If this made a second idle entry, the idle count below would be 3 and two later spawns could
    // share one node.
    pool.despawn(b); // a second give-back is no second idle entry
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(a->parent(), &pool.storage());
    EXPECT_EQ(pool.liveCount("Token"), 0u);
    EXPECT_EQ(pool.idleCount("Token"), 2u);

    Node* other = world.createNode("Other");
    EXPECT_EQ(pool.spawn("Token", other), b);
    EXPECT_EQ(pool.spawn("Token", other), a);
    EXPECT_EQ(b->parent(), other);
    EXPECT_EQ(other->child(1), a); // last among its siblings
    // Both idle copies are out again, so this spawn has to build the third.
    Node* c = pool.spawn("Token", other);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(pool.templateOf(c), "Token");
    EXPECT_TRUE(errors().empty());
}

// A tween left running would go on moving a parked copy, or fire its callback into the copy's next
// use.
TEST_F(Pool, GiveBackStopsTheCopysTweensWithoutCompleting) {
    Node* a = pool.spawn("Token", scene);
    Node* visual = a->findChild("Visual");
    bool completed = false;
    const TweenHandle onRoot =
        world.tweens().localPosition(*a, {100, 0, 0}, 1.0f).onComplete([&] { completed = true; });
    const TweenHandle onChild = world.tweens().localScale(*visual, {2, 2, 1}, 1.0f);
    world.frame(1.0 / 60.0);
    pool.despawn(a);
    const Vec3 held = a->localPosition();
    // 120 frames are 2 s, twice the tweens' length, so a tween that had survived would have
    // completed by now.
    for (int i = 0; i < 120; ++i) {
        world.frame(1.0 / 60.0);
    }
    EXPECT_FALSE(world.tweens().isActive(onRoot));
    EXPECT_FALSE(world.tweens().isActive(onChild));
    EXPECT_FALSE(completed);
    EXPECT_EQ(pool.spawn("Token", scene), a);
    // The position where the give-back interrupted the tween is kept: the copy is neither moved to
    // the tween's end nor reset on the next spawn.
    EXPECT_EQ(a->localPosition(), held);
}

TEST_F(Pool, ComponentsWakeOnSpawnAndSleepOnGiveBack) {
    // A prewarmed copy is built asleep in storage. Had its components woken there, the enable
    // count after the first spawn would be 2 instead of 1.
    pool.prewarm("Token", 1);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(pool.idleCount("Token"), 1u);
    Node* n = pool.spawn("Token", scene);
    auto* c = n->getComponent<Counter>();
    EXPECT_EQ(built, 1); // the prewarmed copy
    EXPECT_EQ(c->creates, 1);
    EXPECT_EQ(c->enables, 1); // once, in its new place
    pool.despawn(n);
    EXPECT_EQ(c->disables, 1);
    EXPECT_EQ(pool.spawn("Token", scene), n);
    EXPECT_EQ(c->creates, 1);
    EXPECT_EQ(c->enables, 2);
}

// The failure is reported by a null result and one log line naming the template, and the requested
// parent gains no child.
TEST_F(Pool, UnknownTemplateLogsOneErrorAndGivesNothing) {
    EXPECT_EQ(pool.spawn("NoSuchThing", scene), nullptr);
    const auto errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_NE(errs[0].find("NoSuchThing"), std::string::npos);
    EXPECT_EQ(scene->childCount(), 0u);
}

// A node that no template built has no idle list to return to, so the pool parks it in storage and
// counts it as adopted. The spawn that follows must build a Token rather than give out the stray.
TEST_F(Pool, ForeignNodeIsSwitchedOffAndKeptButNeverHandedOut) {
    Node* stray = world.createNode("Stray", scene);
    stray->addComponent<Counter>();
    pool.despawn(stray);
    EXPECT_FALSE(stray->activeInHierarchy());
    EXPECT_EQ(stray->parent(), &pool.storage());
    EXPECT_EQ(pool.adoptedCount(), 1u);
    EXPECT_EQ(stray->getComponent<Counter>()->disables, 1);
    Node* n = pool.spawn("Token", scene);
    EXPECT_NE(n, stray);
    EXPECT_EQ(pool.templateOf(stray), "");
}

// A copy whose own switch-off gives it back (the give-back runs inside the give-back) is
// still one idle copy, and a foreign node one adoption.
TEST_F(Pool, GiveBackFromInsideItsOwnSwitchOffCountsOnce) {
    // Switching the node off calls despawn on it again before the outer despawn has finished, so
    // the pool has to recognise a give-back already under way.
    struct ReturnsItself : Component {
        void onDisable() override { world().pool().despawn(&node()); }
    };
    pool.registerTemplate("Self", [](Node& parent) {
        Node* n = parent.createChild("Self");
        n->addComponent<ReturnsItself>();
        return n;
    });
    Node* copy = pool.spawn("Self", scene);
    pool.despawn(copy);
    EXPECT_EQ(pool.idleCount("Self"), 1u);
    EXPECT_EQ(pool.spawn("Self", scene), copy);
    // A doubled idle entry would hand out the same node here while it is still in use.
    EXPECT_NE(pool.spawn("Self", scene), copy);

    Node* stray = world.createNode("Stray", scene);
    stray->addComponent<ReturnsItself>();
    pool.despawn(stray);
    EXPECT_EQ(pool.adoptedCount(), 1u);
    EXPECT_EQ(stray->parent(), &pool.storage());
}

// The flag chooses what survives the move under the holder, which sits at x 100 with scale 2.
// Keeping the world placement leaves x at 0 and needs a local scale of 1 / 2 = 0.5; keeping local
// values puts the copy at the holder's x, 100, with local scale 1.
TEST_F(Pool, PlacementKeptInWorldOrLocal) {
    Node* holder = world.createNode("Holder", scene);
    holder->setLocalPosition({100, 50, 0});
    holder->setLocalScale({2, 2, 1});

    Node* kept = pool.spawn("Token", holder, true);
    EXPECT_FLOAT_EQ(kept->worldPosition().x, 0); // where it was built, at the origin
    EXPECT_FLOAT_EQ(kept->localScale().x, 0.5f);

    Node* local = pool.spawn("Token", holder, false);
    EXPECT_FLOAT_EQ(local->worldPosition().x, 100);
    EXPECT_FLOAT_EQ(local->localScale().x, 1);
}

TEST_F(Pool, CopyDestroyedWhileIdleIsNotHandedOut) {
    Node* a = pool.spawn("Token", scene);
    pool.despawn(a);
    // The node dies behind the pool's back while listed as idle, so the pool must drop it instead
    // of returning a dead pointer.
    world.destroyImmediate(a);
    EXPECT_EQ(pool.idleCount("Token"), 0u);
    Node* b = pool.spawn("Token", scene);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(built, 2);
}

TEST_F(Pool, WarmPoolAllocatesNothing) {
    std::vector<Node*> live;
    // Room for more than the 20 copies used, so that filling this list allocates nothing while the
    // count is on.
    live.reserve(32);
    for (int round = 0; round < 2; ++round) { // the first round warms every container
        for (int i = 0; i < 20; ++i) {
            live.push_back(pool.spawn("Token", scene));
        }
        for (Node* n : live) {
            pool.despawn(n);
        }
        live.clear();
    }
    allocations = 0;
    counting = true;
    for (int i = 0; i < 20; ++i) {
        live.push_back(pool.spawn("Token", scene));
    }
    for (Node* n : live) {
        pool.despawn(n);
    }
    // Counting stops before the checks, so what they allocate themselves is left out.
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    // The first round built all 20, and the two later passes only reused them.
    EXPECT_EQ(built, 20);
}

// The node objects live on in the pool, so a pointer cannot tell one use from the next. Handles
// can: those of the root and of its child stop resolving at the give-back and stay dead after the
// respawn.
TEST_F(Pool, HandlesFromAnEarlierUseResolveToNothing) {
    Node* a = pool.spawn("Token", scene);
    Node* visual = a->findChild("Visual");
    const Handle root = a->handle();
    const Handle part = visual->handle();
    pool.despawn(a);
    EXPECT_EQ(world.resolve(root), nullptr); // a removed token is gone at once
    EXPECT_EQ(world.resolve(part), nullptr);
    ASSERT_EQ(pool.spawn("Token", scene), a); // the same object, its next use
    EXPECT_EQ(world.resolve(root), nullptr);
    EXPECT_EQ(world.resolve(part), nullptr);
    EXPECT_EQ(world.resolve(a->handle()), a);
    EXPECT_EQ(world.resolve(visual->handle()), visual);
    EXPECT_EQ(pool.templateOf(a), "Token");
    EXPECT_EQ(pool.liveCount("Token"), 1u);

    // Tweens on the old handles neither drive nor kill the new use's.
    bool staleRan = false;
    world.tweens().floatTo(
        part, [] { return 0.0f; }, [&](float) { staleRan = true; }, 1, 0.5f);
    const TweenHandle current = world.tweens().localScale(*visual, {2, 2, 1}, 0.5f);
    world.frame(1.0 / 60.0);
    EXPECT_FALSE(staleRan);
    // Both handles name nodes that exist again, yet killing by them must not reach the tween of
    // the current use.
    world.tweens().killTarget(root);
    world.tweens().killTarget(part);
    EXPECT_TRUE(world.tweens().isActive(current));

    // A spawn gives a new use even to a copy never handed out before.
    pool.prewarm("Token", 1);
    // The prewarmed copy was just added, so it is the last child of storage.
    Node* fresh = pool.storage().child(pool.storage().childCount() - 1);
    // This local hides the fixture's build counter of the same name. The handle was taken in
    // storage and must not outlive the spawn.
    const Handle built = fresh->handle();
    ASSERT_EQ(pool.spawn("Token", scene), fresh);
    EXPECT_EQ(world.resolve(built), nullptr);
}

// The parts of a copy keep pointing at each other from one use to the next, and a copy
// parked inside another copy stays the pool's.
TEST_F(Pool, ACopysOwnReferencesFollowItIntoItsNextUse) {
    pool.registerTemplate("Lever", [](Node& parent) {
        World& w = parent.world();
        Node* root = w.createNode("Lever", &parent);
        Node* knob = w.createNode("Knob", root);
        Node* on = w.createNode("On", root);
        Node* art = w.createNode("Art", root);
        root->addComponent<Button>()->setTargetGraphic(knob->addComponent<Image>());
        auto* sw = root->addComponent<StateSwitcher>();
        sw->addLook();
        sw->addLook().show(on);
        root->addComponent<SkeletonAnimation>()->setTarget(art);
        return root;
    });
    Node* lever = pool.spawn("Lever", scene);
    // Parked inside the lever, this token goes to storage with it and comes back with it, without
    // being given back itself.
    Node* token = pool.spawn("Token", lever->findChild("Knob"));
    pool.despawn(lever);
    ASSERT_EQ(pool.spawn("Lever", scene), lever);
    EXPECT_EQ(lever->getComponent<Button>()->targetGraphic(),
              lever->findChild("Knob")->getComponent<Image>());
    auto* sw = lever->getComponent<StateSwitcher>();
    // The first look shows nothing, so On must be hidden. A switcher that had lost its link would
    // leave it as it was.
    sw->setState(0);
    EXPECT_FALSE(lever->findChild("On")->activeSelf());
    sw->setState(1);
    EXPECT_TRUE(lever->findChild("On")->activeSelf());
    EXPECT_EQ(lever->getComponent<SkeletonAnimation>()->target(), lever->findChild("Art"));

    EXPECT_EQ(pool.templateOf(token), "Token");
    pool.despawn(token);
    EXPECT_TRUE(pool.isIdle(token));
    EXPECT_EQ(pool.spawn("Token", scene), token);
}

TEST_F(Pool, APartMarkedForDestructionStillGoesWhenItsCopyIsGivenBack) {
    Node* a = pool.spawn("Token", scene);
    // The destruction waits for the end of the frame, and the give-back comes first. The pending
    // request must still find the part although its handle has changed in between.
    world.destroy(a->findChild("Visual"));
    pool.despawn(a);
    world.frame(1.0 / 60.0);
    EXPECT_EQ(a->findChild("Visual"), nullptr);
    EXPECT_EQ(pool.spawn("Token", scene), a);
}

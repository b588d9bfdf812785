#include "platform/core/World.h"
#include "support/Near.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyph;
using glyph::test::expectNear;

namespace {

// Records every lifecycle call in one shared journal.
struct Probe : Component {
    Probe(std::vector<std::string>& journal, std::string id) : log(journal), name(std::move(id)) {}
    void onCreate() override { log.push_back(name + ".create"); }
    void onEnable() override { log.push_back(name + ".enable"); }
    void onStart() override { log.push_back(name + ".start"); }
    void onUpdate() override { log.push_back(name + ".update"); }
    void onDisable() override { log.push_back(name + ".disable"); }
    void onDestroy() override { log.push_back(name + ".destroy"); }
    void onAppPause(bool p) override { log.push_back(name + (p ? ".pause" : ".resume")); }
    void onAppQuit() override { log.push_back(name + ".quit"); }
    std::vector<std::string>& log;
    std::string name;
};

constexpr double kFrame = 1.0 / 60.0;

} // namespace

TEST(NodeLifecycle, CallbacksRunInEngineOrder) {
    std::vector<std::string> j; // outlives the world, whose teardown still reports
    World world;
    Node* n = world.createNode("a");
    n->addComponent<Probe>(j, "a");
    EXPECT_EQ(j, (std::vector<std::string>{"a.create", "a.enable"}));
    j.clear();
    world.frame(kFrame);
    world.frame(kFrame);
    EXPECT_EQ(j, (std::vector<std::string>{"a.start", "a.update", "a.update"}));
    j.clear();
    n->setActive(false);
    world.frame(kFrame);
    n->setActive(true);
    world.setAppPaused(true);
    world.setAppPaused(true); // no change, no call
    world.setAppPaused(false);
    world.quit();
    world.destroy(n);
    EXPECT_TRUE(world.resolve(n->handle()) != nullptr); // gone at the end of the frame
    const Handle h = n->handle();
    world.frame(kFrame);
    EXPECT_EQ(world.resolve(h), nullptr);
    EXPECT_EQ(j, (std::vector<std::string>{"a.disable", "a.enable", "a.pause", "a.resume", "a.quit",
                                           "a.disable", "a.destroy"}));
    EXPECT_TRUE(world.quitRequested());
}

TEST(NodeLifecycle, InactiveParentDefersCreationUntilActivated) {
    std::vector<std::string> j; // outlives the world, whose teardown still reports
    World world;
    Node* parent = world.createNode("p");
    parent->setActive(false);
    Node* child = parent->createChild("c");
    child->addComponent<Probe>(j, "c");
    world.frame(kFrame);
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->setActive(true);
    world.frame(kFrame);
    EXPECT_EQ(j, (std::vector<std::string>{"c.create", "c.enable", "c.start", "c.update"}));
}

// A first-frame call may destroy at once a node whose components wait for their own.
TEST(NodeLifecycle, StartThatDestroysAnotherNodeSkipsItsStart) {
    struct Remover : Component {
        Node* victim = nullptr;
        void onStart() override { world().destroyImmediate(victim); }
    };
    std::vector<std::string> j; // outlives the world, whose teardown still reports
    World world;
    auto* remover = world.createNode("a")->addComponent<Remover>();
    Node* b = world.createNode("b");
    b->addComponent<Probe>(j, "b");
    remover->victim = b;
    world.frame(kFrame);
    world.frame(kFrame);
    EXPECT_EQ(j, (std::vector<std::string>{"b.create", "b.enable", "b.disable", "b.destroy"}));
}

// A child that leaves the subtree from its own callback (back to the pool) while the
// parent switches off must not hide its next sibling from the switch.
TEST(NodeLifecycle, SiblingAfterAChildThatLeavesIsStillSwitchedOff) {
    struct LeavesOnDisable : Component {
        void onDisable() override { node().setParent(nullptr); }
    };
    std::vector<std::string> j; // outlives the world, whose teardown still reports
    World world;
    Node* p = world.createNode("p");
    p->createChild("a")->addComponent<LeavesOnDisable>();
    p->createChild("b")->addComponent<Probe>(j, "b");
    world.frame(kFrame);
    j.clear();
    p->setActive(false);
    world.frame(kFrame);
    EXPECT_EQ(j, (std::vector<std::string>{"b.disable"}));
    j.clear();
    p->setActive(true);
    world.frame(kFrame);
    EXPECT_EQ(j, (std::vector<std::string>{"b.enable", "b.update"}));
}

// onDestroy may leave things behind in the doomed subtree: a component on its own node,
// debris under its doomed parent. They go with the subtree and never run.
TEST(NodeLifecycle, WhatOnDestroyAddsToTheDoomedSubtreeGoesWithIt) {
    struct LeavesDebris : Component {
        std::vector<std::string>* log = nullptr;
        void onDestroy() override {
            for (int i = 0; i < 4; ++i) { // enough to make the component list grow
                node().addComponent<Probe>(*log, "extra");
            }
            world().createNode("debris", node().parent())->addComponent<Probe>(*log, "debris");
        }
    };
    std::vector<std::string> j; // outlives the world, whose teardown still reports
    World world;
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "destroyImmediate" : "destroy");
        Node* p = world.createNode("p");
        auto* leaver = p->createChild("c")->addComponent<LeavesDebris>();
        leaver->log = &j;
        world.frame(kFrame);
        if (immediate) {
            world.destroyImmediate(p);
        } else {
            world.destroy(p);
            world.frame(kFrame);
        }
        world.frame(kFrame);
        world.frame(kFrame);
        EXPECT_TRUE(world.find("p") == nullptr);
        EXPECT_TRUE(j.empty());
    }
}

// At shutdown a component that replaces itself from onDestroy must not keep the world's
// teardown going for ever: what it makes there stays asleep.
TEST(NodeLifecycle, ShutdownEndsEvenIfOnDestroyMakesMore) {
    struct Respawner : Component {
        int* destroyed = nullptr;
        void onDestroy() override {
            ++*destroyed;
            world().createNode("again")->addComponent<Respawner>()->destroyed = destroyed;
        }
    };
    int destroyed = 0;
    {
        World world;
        world.createNode("a")->addComponent<Respawner>()->destroyed = &destroyed;
        world.frame(kFrame);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(NodeLifecycle, DisabledComponentSkipsUpdatesButKeepsCreation) {
    std::vector<std::string> j; // outlives the world, whose teardown still reports
    World world;
    auto* p = world.createNode("a")->addComponent<Probe>(j, "a");
    p->setEnabled(false);
    world.frame(kFrame);
    EXPECT_EQ(j, (std::vector<std::string>{"a.create", "a.enable", "a.disable"}));
    j.clear();
    p->setEnabled(true);
    world.frame(kFrame);
    EXPECT_EQ(j, (std::vector<std::string>{"a.enable", "a.start", "a.update"}));
}

// Only components with an onUpdate are visited each frame; every one of them still is, in
// the order they were added: one that inherits it, one that hides it, one added late; one
// destroyed is no longer.
TEST(NodeLifecycle, EveryComponentWithAnOnUpdateIsUpdatedInTheOrderAdded) {
    struct Inherits : Probe {
        using Probe::Probe;
    };
    struct Hides : Component {
        explicit Hides(std::vector<std::string>& journal) : log(journal) {}
        std::vector<std::string>& log;

    private:
        void onUpdate() override { log.push_back("hides.update"); }
    };
    struct Quiet : Component {
        void onStart() override { ++starts; }
        int starts = 0;
    };
    std::vector<std::string> j;
    World world;
    Node* n = world.createNode("a");
    n->addComponent<Probe>(j, "first");
    auto* quiet = n->addComponent<Quiet>();
    n->addComponent<Hides>(j);
    Node* m = world.createNode("b");
    m->addComponent<Inherits>(j, "inherits");
    n->addComponent<Probe>(j, "last");
    world.frame(kFrame);
    j.clear();
    world.frame(kFrame);
    EXPECT_EQ(j, (std::vector<std::string>{"first.update", "hides.update", "inherits.update",
                                           "last.update"}));
    EXPECT_EQ(quiet->starts, 1);

    world.destroy(m);
    world.frame(kFrame);
    j.clear();
    n->addComponent<Probe>(j, "new");
    world.frame(kFrame);
    world.frame(kFrame);
    EXPECT_EQ(j,
              (std::vector<std::string>{"new.create", "new.enable", "new.start", "first.update",
                                        "hides.update", "last.update", "new.update", "first.update",
                                        "hides.update", "last.update", "new.update"}));
}

TEST(NodeHierarchy, ReparentKeepsWorldPlacement) {
    World world;
    Node* a = world.createNode("a");
    a->setLocalPosition({100, 50, 1});
    a->setLocalRotation(90);
    a->setLocalScale({2, 2, 1});
    Node* b = world.createNode("b");
    b->setLocalPosition({10, 20, 0});
    b->setLocalScale({-1, 1, 1}); // mirrored
    const Vec3 before = b->worldPosition();
    b->setParent(a, true);
    expectNear(b->worldPosition(), before);
    EXPECT_NEAR(b->worldScale().x, 1, 1e-4f);
    EXPECT_LT(b->localScale().x, 0); // the mirror stays a mirror
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(b->path(), "a/b");
    EXPECT_EQ(world.find("a/b"), b);

    Node* c = world.createNode("c");
    c->setLocalPosition({5, 5, 0});
    c->setParent(a, false); // keeps the local values instead
    expectNear(c->localPosition(), {5, 5, 0});
    EXPECT_EQ(a->childCount(), 2u);
    c->setAsFirstSibling();
    EXPECT_EQ(a->child(0), c);
    EXPECT_EQ(c->siblingIndex(), 0u);
    a->setParent(c); // under its own descendant: refused
    EXPECT_EQ(a->parent(), &world.root());
}

// A parent scaled to nothing (a pop-in about to start) holds no world placement to keep:
// the node keeps its local values rather than collapsing to nothing for good.
TEST(NodeHierarchy, ReparentUnderAParentScaledToNothingKeepsLocalValues) {
    World world;
    Node* popIn = world.createNode("popIn");
    popIn->setLocalPosition({300, 400, 0});
    popIn->setLocalScale({0, 0, 1});
    Node* token = world.createNode("token");
    token->setLocalPosition({10, 20, 0});
    token->setLocalRotation(30);
    token->setLocalScale({-1.5f, 1.5f, 1});
    token->setParent(popIn);
    expectNear(token->localPosition(), {10, 20, 0});
    EXPECT_FLOAT_EQ(token->localRotation(), 30);
    expectNear(token->localScale(), {-1.5f, 1.5f, 1});
    popIn->setLocalScale({1, 1, 1});
    expectNear(token->worldPosition(), {310, 420, 0});
}

TEST(NodeHierarchy, AnchoredPositionIsOffsetFromAnchorInParentRect) {
    World world;
    Node* panel = world.createNode("panel");
    panel->size = {200, 100};
    panel->pivot = {0, 0};
    Node* item = panel->createChild("item");
    item->anchor = {1, 1}; // top right corner of the panel
    item->setAnchoredPosition({-10, -5});
    expectNear(item->localPosition(), {190, 95, 0});
    EXPECT_EQ(item->anchoredPosition(), Vec2(-10, -5));
    item->size = {20, 10};
    EXPECT_TRUE(item->rectContainsWorldPoint({195, 95}));
    EXPECT_FALSE(item->rectContainsWorldPoint({205, 95}));
    item->setLocalScale({0, 0, 1}); // popping in from nothing: no point is inside yet
    EXPECT_FALSE(item->rectContainsWorldPoint({195, 95}));
    EXPECT_FALSE(item->rectContainsWorldPoint({5000, -300}));
}

TEST(NodeHierarchy, DestroyingParentTakesQueuedChildAlong) {
    std::vector<std::string> j; // outlives the world, whose teardown still reports
    World world;
    Node* p = world.createNode("p");
    Node* c = p->createChild("c");
    c->addComponent<Probe>(j, "c");
    const Handle hc = c->handle();
    world.destroy(c);
    world.destroy(p);
    world.frame(kFrame);
    EXPECT_EQ(world.resolve(hc), nullptr);
    EXPECT_EQ(j, (std::vector<std::string>{"c.create", "c.enable", "c.disable", "c.destroy"}));
    // The slot is reused with a new generation: the old handle stays dead.
    Node* fresh = world.createNode("fresh");
    EXPECT_EQ(world.resolve(hc), nullptr);
    EXPECT_EQ(world.resolve(fresh->handle()), fresh);
}

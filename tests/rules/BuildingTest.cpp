#include "MillFixture.h"
#include "rules/BuildingCurve.h"
#include "rules/BuildingFlip.h"
#include "rules/BuildingMerge.h"
#include "rules/BuildingMirror.h"
#include "rules/BuildingSupply.h"
#include "rules/tables/OutputRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyph;
using glyph::test::Mill;

namespace {

// Exposes the click that a short press on the map gives.
template <class K> struct Clickable : K {
    using K::OnClick;
    using K::PlaySpineAnim;
};

// Writes its name into a journal each time it recomputes.
template <class K> struct Traced : K {
    // Has to point at a vector before a walk reaches the building, because it is used unchecked.
    std::vector<std::string>* journal = nullptr;
    void OnUpdateInGoingLine() override {
        // Noted before the base class recomputes and passes the walk on, so the journal lists
        // buildings in the order they are entered.
        journal->push_back(this->node().name);
        K::OnUpdateInGoingLine();
    }
};

} // namespace

using Buildings = Mill;

TEST_F(Buildings, PlacingSetsTheOutputByKind) {
    auto* s = make<BuildingSupply>("S", 0);
    s->OnAdd(gm, StageBuilding::temp, nullptr, 0, 0, true); // a dragged copy
    EXPECT_EQ(s->outputID(), 1);
    auto* c = make<BuildingCurve>("C", 1);
    c->OnAdd(gm, StageBuilding::temp, nullptr, 0, 0, true);
    EXPECT_EQ(c->outputID(), 0);
    c->OnAdd(gm, StageBuilding::gameplay, nullptr, 7, 0, true);
    EXPECT_EQ(c->outputID(), 7); // a placed building keeps the copy's output, unchecked
    EXPECT_EQ(effectNames(), std::vector<std::string>{"Object Set Down1"});
    EXPECT_EQ(c->gameManager, gm);
}

TEST_F(Buildings, AppearLookOnPlacing) {
    auto* c = make<BuildingCurve>("C", 2);
    c->node().setLocalPosition({60, 140, 0});
    c->OnAdd(gm, StageBuilding::gameplay, nullptr, 0, 0, false);
    EXPECT_EQ(c->node().localPosition(), (Vec3{50, 150, 0})); // snapped
    EXPECT_TRUE(c->placeFX->isPlaying());
    EXPECT_FALSE(c->buildingIcon->activeSelf());
    EXPECT_TRUE(c->spine->node().activeSelf());
    EXPECT_EQ(c->spine->currentName(), "appear");
    ASSERT_EQ(c->spine->queueSize(), 1u);
    EXPECT_EQ(c->spine->queue()[0].name, "idle");
    EXPECT_TRUE(c->spine->queue()[0].loop);
    for (Node* port : {c->Ins[0], c->Ins[1], c->Out}) {
        EXPECT_EQ(port->localScale(), (Vec3{0, 0, 0}));
    }
    frames(31); // 0.5 s
    for (Node* port : {c->Ins[0], c->Ins[1], c->Out}) {
        EXPECT_EQ(port->localScale(), (Vec3{1, 1, 1}));
    }

    // Without a skeleton only the icon shows and the ports stay as they are.
    auto* bare = make<BuildingCurve>("Bare", 1);
    // The node is destroyed at once, so the pointer is cleared too; OnAdd() would otherwise find a
    // dangling one instead of null.
    world.destroyImmediate(&bare->spine->node());
    bare->spine = nullptr;
    bare->OnAdd(gm, StageBuilding::gameplay, nullptr, 0, 0, false);
    EXPECT_TRUE(bare->buildingIcon->activeSelf());
    EXPECT_EQ(bare->Ins[0]->localScale(), (Vec3{1, 1, 1}));
}

TEST_F(Buildings, SupplyStraightToResultCompletesIt) {
    auto* s = place<BuildingSupply>("S", 0);
    BuildingResult* r = result(1, 0);
    EXPECT_FALSE(r->isComplete());
    link(s, r);
    EXPECT_TRUE(r->isComplete());
    EXPECT_TRUE(r->isCompleted);
    EXPECT_EQ(r->outputID(), 1); // a result keeps its target as its output
    EXPECT_EQ(gm->checkWinCalls(), 1);
}

TEST_F(Buildings, PropagationIsDepthFirstInLinkOrder) {
    std::vector<std::string> order;
    auto* s = place<BuildingSupply>("S", 0);
    auto traced = [&](const char* name) {
        auto* b = place<Traced<BuildingCurve>>(name, 1);
        b->journal = &order;
        return b;
    };
    auto *a = traced("A"), *b = traced("B"), *c = traced("C"), *d = traced("D");
    // Linked quietly, so the journal stays empty until the walk from S below. Breadth first would
    // give A, B, C, D; instead A's branch is finished before B starts.
    link(s, a, 0, false);
    link(s, b, 0, false);
    link(a, c, 0, false);
    link(b, d, 0, false);
    s->OnUpdateInGoingLine();
    EXPECT_EQ(order, (std::vector<std::string>{"A", "C", "B", "D"}));
    EXPECT_EQ(a->outputID(), 2);
    EXPECT_EQ(c->outputID(), 3);
    EXPECT_EQ(b->outputID(), 2);
    EXPECT_EQ(d->outputID(), 3);
}

// A building reached along two paths recomputes on each, so it ends with both new letters.
TEST_F(Buildings, DiamondRecomputesTheJoinOnEveryPath) {
    std::vector<std::string> order;
    auto* s = place<BuildingSupply>("S", 0);
    auto* curve = place<BuildingCurve>("Curve", 1);       // 1 → 2
    auto* flip = place<BuildingFlip>("Flip", 1);          // placed: counter-clockwise, 1 → 5
    auto* join = place<Traced<BuildingMerge>>("Join", 2); // 2 + 5 → 25
    join->journal = &order;
    link(s, curve, 0, false);
    link(s, flip, 0, false);
    link(curve, join, 0, false);
    link(flip, join, 1, false);
    s->OnUpdateInGoingLine();
    // Join is entered first through Curve, before Flip has had its turn, and again through Flip,
    // when it finds both 2 and 5. A walk that visited a building just once would leave Join
    // without its 25.
    EXPECT_EQ(order, (std::vector<std::string>{"Join", "Join"}));
    EXPECT_EQ(join->outputID(), 25);
}

TEST_F(Buildings, MergeWaitsForEveryPort) {
    auto* s = place<BuildingSupply>("S", 0);
    auto* c1 = place<BuildingCurve>("C1", 1);
    auto* c2 = place<BuildingCurve>("C2", 1);
    auto* flip = place<BuildingFlip>("F", 1);
    auto* m = place<BuildingMerge>("M", 2);
    link(s, c1);
    link(c1, c2);  // 3
    link(s, flip); // 5
    link(c2, m, 0);
    EXPECT_EQ(m->outputID(), 0); // one port still free
    EXPECT_EQ(m->calculateOutput(), 0);
    link(flip, m, 1);
    EXPECT_EQ(m->outputID(), 20);
    EXPECT_TRUE(m->isMatch(listInt({5, 3})));
    EXPECT_FALSE(m->isMatch(listInt({5, 5})));
}

// Flip and mirror: placed in state true with the first looks; each click switches table,
// recomputes, propagates and swaps the looks.
template <class K> void checkTwoStates(Mill& mill, int trueLetter, int falseLetter) {
    auto* s = mill.place<BuildingSupply>("S", 0);
    auto* b = mill.place<Clickable<K>>("B", 1);
    auto* down = mill.place<BuildingCurve>("Down", 1);
    EXPECT_TRUE(b->state);
    EXPECT_EQ(b->spine->currentName(), "appear");
    mill.link(s, b);
    mill.link(b, down);
    EXPECT_EQ(b->outputID(), trueLetter);

    mill.frames(60); // the appear look and the ports' scale-in are over
    mill.journal.clear();
    b->OnClick();
    EXPECT_FALSE(b->state);
    EXPECT_EQ(b->outputID(), falseLetter);
    EXPECT_EQ(down->outputID(), basicRule(mill.gm->ruleTables().CurveConfig, falseLetter));
    EXPECT_EQ(b->spine_appear_name, "appear_flip");
    EXPECT_EQ(b->spine_idle_name, "idle_flip");
    // A click turns the picture over with a click heard; the ports stay as they are.
    EXPECT_EQ(b->spine->currentName(), "turn_flip");
    ASSERT_EQ(b->spine->queueSize(), 1u);
    EXPECT_EQ(b->spine->queue()[0].name, "idle_flip");
    EXPECT_EQ(mill.effectNames(), std::vector<std::string>{"BuildingTurn"});
    EXPECT_EQ(b->Out->localScale(), (Vec3{1, 1, 1}));

    b->OnClick();
    EXPECT_TRUE(b->state);
    EXPECT_EQ(b->outputID(), trueLetter);
    EXPECT_EQ(b->spine->currentName(), "turn_back");
    EXPECT_EQ(b->spine->queue()[0].name, "idle");

    // Placing again (not a move) starts over in state true, whatever it held.
    b->OnClick();
    b->OnAdd(mill.gm, StageBuilding::gameplay, nullptr, b->outputID(), 0, false);
    EXPECT_TRUE(b->state);
}

TEST_F(Buildings, FlipTogglesBetweenItsTables) {
    checkTwoStates<BuildingFlip>(*this, 5, 7);
}

TEST_F(Buildings, MirrorTogglesBetweenItsTables) {
    checkTwoStates<BuildingMirror>(*this, 9, 10);
}

TEST_F(Buildings, LetterMissingFromTheCurrentTableGivesZero) {
    auto* s = place<BuildingSupply>("S", 0);
    auto* c1 = place<BuildingCurve>("C1", 1);
    auto* c2 = place<BuildingCurve>("C2", 1);
    auto* flip = place<Clickable<BuildingFlip>>("F", 1);
    link(s, c1);
    link(c1, c2);
    link(c2, flip); // 3 is only in the clockwise table
    // The two curves turn 1 into 2 and then 3. A newly placed flip uses the counter-clockwise
    // table, which has no 3; after the click the clockwise one turns 3 into 8.
    EXPECT_EQ(flip->outputID(), 0);
    flip->OnClick();
    EXPECT_EQ(flip->outputID(), 8);
}

TEST_F(Buildings, IsHaveInputAsksEveryPortAndEveryBuildingUpstream) {
    auto* s = place<BuildingSupply>("S", 0);
    auto* c = place<BuildingCurve>("C", 1);
    auto* m = place<BuildingMerge>("M", 2);
    auto* after = place<BuildingCurve>("After", 1);
    EXPECT_TRUE(s->isHaveInput());
    EXPECT_FALSE(c->isHaveInput());
    link(s, c);
    EXPECT_TRUE(c->isHaveInput());
    link(c, m, 0);
    link(m, after);
    EXPECT_FALSE(m->isHaveInput());
    EXPECT_FALSE(after->isHaveInput()); // its own port is linked, but not everything above
    // Fills the last open port, M's second, which was what held back both M and After.
    link(s, m, 1);
    EXPECT_TRUE(after->isHaveInput());
}

TEST_F(Buildings, LoopOfThreeBuildingsEndsTheWalks) {
    std::vector<std::string> order;
    auto* s = place<BuildingSupply>("S", 0);
    auto* m = place<Traced<BuildingMerge>>("M", 2);
    auto* x = place<Traced<BuildingCurve>>("X", 1);
    auto* y = place<Traced<BuildingCurve>>("Y", 1);
    m->journal = x->journal = y->journal = &order;
    link(s, m, 0);
    link(m, x);
    link(x, y);
    // The links above already walked and wrote names; they are dropped so that just the closing
    // link is judged.
    order.clear();
    link(y, m, 1); // closes M → X → Y → M
    // The closing link starts the walk at M, and it ends when Y leads back to M, which is still on
    // the path. As the diamond test shows, a building reached again by a separate path is not
    // stopped this way.
    EXPECT_EQ(order, (std::vector<std::string>{"M", "X", "Y"}));
    order.clear();
    s->OnUpdateInGoingLine();
    EXPECT_EQ(order, (std::vector<std::string>{"M", "X", "Y"}));
    for (BuildingBase* b : {static_cast<BuildingBase*>(m), static_cast<BuildingBase*>(x),
                            static_cast<BuildingBase*>(y)}) {
        // M's first port leads to the supply, but its second leads through Y and X back to M.
        // Coming round to a building already being asked counts as no input, so all three answer
        // false.
        EXPECT_FALSE(b->isHaveInput()) << b->node().name; // fed only through the loop
    }
    EXPECT_TRUE(s->isHaveInput());

    // A loop with no supply at all.
    auto* p = place<BuildingCurve>("P", 1);
    auto* q = place<BuildingCurve>("Q", 1);
    auto* r = place<BuildingCurve>("R", 1);
    link(p, q);
    link(q, r);
    link(r, p);
    EXPECT_FALSE(p->isHaveInput());
    EXPECT_EQ(p->outputID(), 0);
    // Once a walk is over its marks are gone: the next one walks the loop again.
    order.clear();
    y->OnUpdateInGoingLine();
    EXPECT_EQ(order, (std::vector<std::string>{"Y", "M", "X"}));
}

TEST_F(Buildings, SnapToGridRoundsHalvesToEvenAndPicksTheNearerOffset) {
    auto* b = make<BuildingCurve>("C", 1);
    struct Case {
        Vec2 offset;
        float x;
        float snapped;
    };
    // The grid step is 50 and h is the rounded multiple. 75 is 1.5 steps and 125 is 2.5; both
    // round to the even 2, giving 100. With an offset o the result is the nearer of h + o and h -
    // o: 60 has h = 50, and 75 is 15 away against 35 for 25, so it gives 75. 50 lies equally far
    // from both and goes to 25.
    const Case cases[] = {
        {{0, 0}, 75, 100}, {{0, 0}, 125, 100}, {{0, 0}, -75, -100},
        {{0, 0}, 24, 0},   {{25, 25}, 60, 75}, {{25, 25}, 50, 25}, // a tie gives h - o
    };
    for (const Case& c : cases) {
        b->snapoffset = c.offset;
        const Vec3 p = b->SnapToGrid({c.x, c.x, 7});
        EXPECT_EQ(p, (Vec3{c.snapped, c.snapped, 7})) << c.x << " offset " << c.offset.x;
    }
}

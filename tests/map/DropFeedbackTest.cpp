// What a drag shows before the finger lifts and what the drop then does: the two must be
// the same, and a refused drop says why in plain words.

#include "map/LinkFader.h"
#include "map/PlacementFixture.h"

#include <functional>

namespace glyph::test {
namespace {

// Runs drags through the world's input and compares the plan held in gm->dropFeedback while the
// finger is down with what the lift then leaves: links, position, sounds, shake and caption. The
// first test drags buildings already on the map, the second drags one from the toolbar, and the
// last skips the finger and hands plans straight to the feedback to time its caption. The first
// two walk tables of cases on one fixture, so each pass must clear the feedback left by the pass
// before.
class DropMarks : public PlacementTest {
public:
    DropMarks() {
        // The caption is the one mark the feedback needs a node for to say anything.
        gm->dropFeedback.caption = canvasNode->createChild("DropCaption");
        gm->dropFeedback.caption->setActive(false);
    }

    BuildingBase* supply(Vec3 at) { return placeAt<BuildingSupply>("BuildingSupply", at); }
    BuildingBase* curve(Vec3 at) { return placeAt<BuildingCurve>("BuildingCurve", at); }
    BuildingBase* merge(Vec3 at) { return placeAt<BuildingMerge>("BuildingMerge2", at); }
    // The list is emptied only after the loop, because the loop is walking it; neither call inside
    // may add or remove entries.
    void clearMap() {
        for (BuildingBase* b : gm->buildingGames) {
            b->OnRemove();
            gm->DespawnItem(&b->node());
        }
        gm->buildingGames.clear();
    }
    const DropPlan& shown() const { return gm->dropFeedback.shown(); }
    // A hidden caption reads as an empty string, so "" in a case means that no caption may be up.
    std::string caption() const {
        return gm->dropFeedback.captionShown() ? gm->dropFeedback.captionLine() : "";
    }
};

struct Scene {
    BuildingBase* dragged = nullptr;
    // Compared in every case, so leaving it null demands a plan that names no building.
    BuildingBase* target = nullptr; // the building the plan is about, if any
    int port = -1;                  // the port of `target` the plan names, if any
};

struct DropCase {
    const char* what;
    // Run inside the loop after the map is cleared, so the buildings it returns belong to that
    // case alone.
    std::function<Scene(DropMarks&)> lay;
    Vec3 drop;
    DropKind kind;
    DropRefusal refusal;
    std::vector<std::string> sounds;
    bool shakes;
    const char* caption;
};

// Each case: lay a small map, drag a map building to `drop` and hold it there, check what
// the map shows; then lift and check that the drop did just that.
TEST_F(DropMarks, TheDragShowsWhatTheDropThenDoes) {
    const DropCase cases[] = {
        {"a free port: the nearer of two",
         [](DropMarks& m) {
             // The drop at x 350 is 50 to the right of the merge's centre at 300, which makes port
             // 1 the nearer one.
             return Scene{m.supply({0, 0, 0}), m.merge({300, 0, 0}), 1};
         },
         {350, 0, 0},
         DropKind::Link,
         DropRefusal::None,
         {"BuildingLink"},
         false,
         ""},
        {"again on the building it feeds: a cut",
         [](DropMarks& m) {
             BuildingBase* s = m.supply({0, 0, 0});
             BuildingBase* c = m.curve({300, 0, 0});
             s->Link(c);
             return Scene{s, c, 0};
         },
         {300, 0, 0},
         DropKind::Cut,
         DropRefusal::None,
         {"LinkCut"},
         false,
         ""},
        {"on the building that feeds it: theirs is cut",
         [](DropMarks& m) {
             BuildingBase* s = m.supply({0, 0, 0});
             BuildingBase* c = m.curve({300, 0, 0});
             s->Link(c);
             return Scene{c, s}; // the port it frees is its own
         },
         {0, 0, 0},
         DropKind::Cut,
         DropRefusal::FeedsThis,
         {"LinkCut"},
         false,
         "That output already feeds\nthis building: link cut"},
        {"no free input",
         [](DropMarks& m) {
             // A supply has no input port at all, so this refusal does not depend on a port being
             // taken.
             return Scene{m.supply({0, 0, 0}), m.supply({300, 0, 0})};
         },
         {300, 0, 0},
         DropKind::Refused,
         DropRefusal::NoFreeInput,
         {"Error"},
         true,
         "No free input"},
        {"a loop of three",
         [](DropMarks& m) {
             BuildingBase* a = m.curve({0, 0, 0});
             BuildingBase* b = m.curve({300, 0, 0});
             BuildingBase* c = m.curve({300, 300, 0});
             a->Link(b);
             b->Link(c);
             // With a feeding b and b feeding c, c to a would close the ring. Nothing feeds a, so
             // its input is free and only the loop rule can refuse.
             return Scene{c, a};
         },
         {0, 0, 0},
         DropKind::Refused,
         DropRefusal::Loop,
         {"Error"},
         true,
         "That would close a loop"},
        {"outside the map",
         [](DropMarks& m) {
             return Scene{m.supply({1400, 0, 0})};
         },
         {1600, 0, 0},
         DropKind::Refused,
         DropRefusal::OutsideMap,
         {"Error"},
         true,
         "Outside the map"},
        {"a free spot: a move",
         [](DropMarks& m) {
             // Left out of the Scene on purpose: the drop at (0, 300) misses this curve, so the
             // plan must not name it.
             m.curve({300, 0, 0});
             return Scene{m.supply({0, 0, 0})};
         },
         {0, 300, 0},
         DropKind::Move,
         DropRefusal::None,
         {"Object Set Down1"},
         false,
         ""},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        clearMap();
        // A caption from the previous case could still be up and would be read as this one's.
        gm->dropFeedback.clear();
        const Scene scene = c.lay(*this);
        // Laying a scene may call Link, which plays a sound of its own; cleared here, the journal
        // holds only what the drag and drop cause.
        journal.clear();
        const Vec3 from = scene.dragged->node().localPosition();
        press(from);
        moveTo(c.drop);
        frames(40);

        EXPECT_EQ(shown().kind, c.kind);
        EXPECT_EQ(shown().refusal, c.refusal);
        EXPECT_EQ(shown().target, scene.target);
        if (scene.port >= 0) {
            EXPECT_EQ(shown().port, scene.target->Ins.at(static_cast<std::size_t>(scene.port)));
        }
        EXPECT_TRUE(effectNames().empty()) << "nothing is heard before the drop";

        // Zero in each refused case of the table, so the default branch below checks that the drop
        // made no link.
        const std::size_t linksBefore = scene.dragged->outGoLines.size();
        lift(c.drop);
        EXPECT_EQ(shown().kind, DropKind::None) << "the marks go with the finger";
        EXPECT_EQ(effectNames(), c.sounds);
        EXPECT_EQ(shaking(scene.dragged), c.shakes);
        EXPECT_EQ(caption(), c.caption);
        switch (c.kind) {
        case DropKind::Link:
            // An assert, since the next lines index the first link; a failure here ends the whole
            // test, later cases included.
            ASSERT_EQ(scene.dragged->outGoLines.size(), 1u);
            EXPECT_EQ(scene.dragged->outGoLines[0]->to, scene.target);
            EXPECT_EQ(scene.dragged->outGoLines[0]->toPortIndex(), scene.port);
            break;
        // Both directions are checked because the dragged building is the link's source in one cut
        // case and its target in the other.
        case DropKind::Cut:
            EXPECT_TRUE(scene.dragged->outGoLines.empty());
            EXPECT_TRUE(scene.dragged->inGoLines.empty());
            break;
        case DropKind::Move:
            EXPECT_EQ(scene.dragged->node().localPosition(), c.drop);
            break;
        default:
            EXPECT_EQ(scene.dragged->outGoLines.size(), linksBefore);
            EXPECT_EQ(scene.dragged->node().localPosition(), from) << "it stays";
            break;
        }
        frames(30);
    }
}

// A toolbar building never links: dropped where it may not stand it is refused with a
// caption, dropped back on the toolbar it goes back without one.
TEST_F(DropMarks, AToolbarDropSaysWhyItCannotStand) {
    struct Case {
        const char* what;
        // In screen pixels, not map units, because this test feeds the input directly instead of
        // using press and lift.
        Vec2 screen;
        DropKind kind;
        DropRefusal refusal;
        const char* caption;
    };
    curve({0, 0, 0});
    // One toolbar building serves all the cases, so it must be ready to drag again after each
    // drop, whether refused, put back or placed.
    BuildingBase* tool = this->tool("BuildingSupply", 0);
    const Case cases[] = {
        {"on a building", screenOf({20, 20, 0}), DropKind::Refused, DropRefusal::SpotTaken,
         "That spot is taken"},
        {"beyond the map", screenOf({1700, 0, 0}), DropKind::Refused, DropRefusal::OutsideMap,
         "Outside the map"},
        {"back on the toolbar", screenOf({0, kToolbarY, 0}), DropKind::Delete, DropRefusal::None,
         ""},
        {"a free spot", screenOf({0, 400, 0}), DropKind::Move, DropRefusal::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gm->dropFeedback.clear();
        // The press point is read anew each pass from where the toolbar building is now.
        world.input().fingerDown(0, tool->node().worldRectCenter());
        world.frame(kFrame);
        world.input().fingerMove(0, c.screen);
        frames(30);
        EXPECT_EQ(shown().kind, c.kind);
        EXPECT_EQ(shown().refusal, c.refusal);
        world.input().fingerUp(0, c.screen);
        world.frame(kFrame);
        EXPECT_EQ(caption(), c.caption);
        frames(30);
    }
    // The curve laid at the start plus one supply: the other three drops add nothing, and the
    // toolbar building itself is not counted.
    EXPECT_EQ(gm->buildingGames.size(), 2u) << "placed once, on the free spot";
}

// The caption stays a moment, fades, and goes; a new refusal replaces the one before.
TEST_F(DropMarks, ACaptionFadesAndGoes) {
    // The fixture's caption is a bare node, so the fade group whose alpha is read below is added
    // and wired here.
    auto* fade = gm->dropFeedback.caption->addComponent<FadeGroup>();
    gm->dropFeedback.captionFade = fade;
    DropPlan refused;
    refused.kind = DropKind::Refused;
    refused.refusal = DropRefusal::NoFreeInput;
    gm->dropFeedback.say(refused);
    refused.refusal = DropRefusal::Loop;
    // Said before any frame has passed, so the second refusal must take over at once and not wait
    // for the first to fade.
    gm->dropFeedback.say(refused);
    EXPECT_EQ(caption(), "That would close a loop");
    // The checks fall at 60, 120 and 150 frames in all: still opaque at the first, partly faded at
    // the second, gone by the third. A change to the hold or fade time must keep within these
    // marks.
    frames(60);
    EXPECT_FLOAT_EQ(fade->alpha(), 1);
    frames(60);
    EXPECT_GT(fade->alpha(), 0);
    EXPECT_LT(fade->alpha(), 1);
    frames(30);
    EXPECT_EQ(caption(), "");
}

} // namespace
} // namespace glyph::test

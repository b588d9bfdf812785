/*
 * Checks the placement rules one at a time, mostly by calling the building's or game manager's
 * method directly instead of dragging with a finger. Tables of positions go through snapping,
 * overlap, map edges and tutorial guides; the later tests build a small layout, make one change
 * and read back lists, sounds and link notes. Each test gets a fresh fixture, but rows and rounds
 * within a test share one world, so what one leaves behind is seen by the next unless it is
 * cleared.
 */
#include "map/PlacementFixture.h"

#include <utility>

namespace glyph::test {
namespace {

// Both axes snap alike and z is kept; halves of a cell go to the even cell, and a tie
// between the two offset sides goes to the lower one.
TEST_F(PlacementTest, SnapToGridPicksTheNearerOffsetSide) {
    struct Case {
        float offset, v, expected;
    };
    // The rows fit rounding to a multiple of 50 and then, with an offset, taking the nearer of the
    // two spots beside it. 75 / 50 = 1.5 goes to 2, giving 100, and 2.5 for 125 also goes to 2.
    // With offset 25, 60 rounds to 50, and of 25 and 75 the latter is nearer; 50 is as far from
    // both and takes 25.
    const Case cases[] = {
        {0, 75, 100},   {0, 125, 100},  {0, -75, -100}, {0, -125, -100}, {0, 25, 0},
        {0, 74, 50},    {0, 0, 0},      {25, 60, 75},   {25, 50, 25},    {25, 0, -25},
        {25, -60, -75}, {25, -50, -75}, {25, 125, 125}, {25, 75, 75},    {25, 110, 125},
    };
    BuildingBase* b = placeAt<BuildingCurve>("BuildingCurve", {0, 0, 0});
    for (const Case& c : cases) {
        b->snapoffset = {c.offset, c.offset};
        EXPECT_EQ(b->SnapToGrid({c.v, c.v, 7}), (Vec3{c.expected, c.expected, 7}))
            << "offset " << c.offset << ", " << c.v;
    }
}

// Rectangles that only touch do not overlap; any overlap does, on either axis.
TEST_F(PlacementTest, OverlapCountsOnlyRealOverlap) {
    struct Case {
        Vec3 pos;
        Vec2 size;
        bool overlaps;
    };
    // Two boxes overlap when their centres are closer than half the summed sizes on both axes.
    // Against the 100-unit building at the origin the limit is 100 for a box of 100 and 75 for one
    // of 50, so x = 75 only touches and x = 74 overlaps.
    const Case cases[] = {
        {{100, 0, 0}, {100, 100}, false},   {{99.9f, 0, 0}, {100, 100}, true},
        {{-100, 0, 0}, {100, 100}, false},  {{0, 100, 0}, {100, 100}, false},
        {{0, -99.5f, 0}, {100, 100}, true}, {{100, 100, 0}, {100, 100}, false},
        {{99, 99, 0}, {100, 100}, true},    {{75, 0, 0}, {50, 50}, false},
        {{74, 20, 0}, {50, 50}, true},      {{0, 0, 0}, {10, 10}, true},
    };
    BuildingBase* b = placeAt<BuildingCurve>("BuildingCurve", {0, 0, 0});
    BuildingBase* other = placeAt<BuildingCurve>("BuildingCurve", {500, 0, 0});
    for (const Case& c : cases) {
        // The rectangle is tested against b itself; the last argument is the building being moved.
        // That is why other, standing at x = 500, does not affect the result, and why b as its own
        // mover gives false.
        EXPECT_EQ(b->isOverLap(c.pos, c.size, other), c.overlaps) << c.pos.x << ", " << c.pos.y;
        EXPECT_FALSE(b->isOverLap(c.pos, c.size, b)) << "never blocks its own move";
        EXPECT_EQ(gm->isValidPlacePos(c.pos, c.size, nullptr, false), !c.overlaps);
    }
}

TEST_F(PlacementTest, MapEdgesMayBeTouchedNotCrossed) {
    struct Case {
        Vec3 pos;
        Vec2 size;
        bool inside;
    };
    // The map reaches 1500 units from the centre on each side: 1450 + 50 = 1500 is inside, 1451 +
    // 50 = 1501 is not. A 200-unit building has 100 to each side, so its limit is 1400.
    const Case cases[] = {
        {{1450, 0, 0}, {100, 100}, true},     {{1451, 0, 0}, {100, 100}, false},
        {{-1450, 0, 0}, {100, 100}, true},    {{-1451, 0, 0}, {100, 100}, false},
        {{0, 1450, 0}, {100, 100}, true},     {{0, 1451, 0}, {100, 100}, false},
        {{0, -1450, 0}, {100, 100}, true},    {{0, -1451, 0}, {100, 100}, false},
        {{1400, -1400, 0}, {200, 200}, true}, {{1401, 0, 0}, {200, 200}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gm->isInMap(c.pos, c.size), c.inside) << c.pos.x << ", " << c.pos.y;
        EXPECT_EQ(gm->isValidPlacePos(c.pos, c.size, nullptr, false), c.inside);
    }
}

// The tutorial's guides keep their spots: moves onto them are refused on levels 1 and 2,
// and on level 1 the merge guide's spot is kept while the flip is being placed.
TEST_F(PlacementTest, TutorialGuidesKeepTheirSpots) {
    const Vec3 guideAt[] = {{-300, 0, 0}, {300, 0, 0}};
    for (int i = 0; i < 2; ++i) {
        BuildingBase* guide =
            gm->SpawnItem<BuildingBase>(i ? "BuildingMerge2" : "BuildingFlip", gm->buildingHolder);
        guide->node().setLocalPosition(guideAt[i]);
        guide->OnAdd(gm, StageBuilding::temp, nullptr, 0, 0, false);
        guide->isTempMoving = false;
        // Guides go into the tutorial's own list and not into buildingGames, so a refusal below
        // comes from the guide rule rather than from ordinary overlap.
        gm->tutorial().buildingGames_temp_1.push_back(guide);
    }
    struct Case {
        int level, step;
        bool isMove;
        int guide;
        bool allowed;
    };
    // Guide 0 is the flip's on the left, guide 1 the merge's on the right. The one new placement
    // refused is on the merge guide's spot at level 1, step 0; at step 1 that spot opens. The rows
    // for levels 0 and 3 are allowed.
    const Case cases[] = {
        {1, 0, true, 0, false},  {1, 0, true, 1, false}, {1, 1, true, 0, false},
        {1, 0, false, 1, false}, {1, 0, false, 0, true}, {1, 1, false, 1, true},
        {2, 0, true, 0, false},  {2, 0, false, 0, true}, {2, 0, false, 1, true},
        {0, 0, true, 0, true},   {3, 0, true, 1, true},  {3, 0, false, 1, true},
    };
    for (const Case& c : cases) {
        playLevel(c.level);
        gm->tutorial().TutorialStep = c.step;
        // 50 off on both axes makes two 100-unit boxes overlap; 100 off on one axis, as in the
        // last check, only touches.
        const Vec3 nearGuide = guideAt[c.guide] + Vec3{50, 50, 0};
        EXPECT_EQ(gm->isValidPlacePos(nearGuide, {100, 100}, nullptr, c.isMove), c.allowed)
            << "level " << c.level << " step " << c.step << " move " << c.isMove << " guide "
            << c.guide;
        // Beside a guide is always fine.
        EXPECT_TRUE(
            gm->isValidPlacePos(guideAt[c.guide] + Vec3{0, 100, 0}, {100, 100}, nullptr, c.isMove));
    }
}

TEST_F(PlacementTest, ClosestBuildingIsTheEarliestNearestUnlessAGuideIsNearer) {
    BuildingBase* a = placeAt<BuildingCurve>("BuildingCurve", {0, 0, 0});
    BuildingBase* b = placeAt<BuildingCurve>("BuildingCurve", {200, 0, 0});
    BuildingBase* c = placeAt<BuildingCurve>("BuildingCurve", {-200, 0, 0});
    EXPECT_EQ(gm->ClosestBuildingToPos({150, 0, 0}, nullptr), b);
    EXPECT_EQ(gm->ClosestBuildingToPos({-100, 0, 0}, nullptr), a) << "a tie keeps the earlier";
    EXPECT_EQ(gm->ClosestBuildingToPos({-100, 0, 0}, a), c) << "never the building itself";
    EXPECT_EQ(gm->ClosestBuildingToPos({0, 0, 0}, nullptr), a);

    BuildingBase* guide = gm->SpawnItem<BuildingBase>("BuildingFlip", gm->buildingHolder);
    guide->node().setLocalPosition({0, 300, 0});
    guide->OnAdd(gm, StageBuilding::temp, nullptr, 0, 0, false);
    gm->tutorial().buildingGames_temp_1.push_back(guide);
    // The guide is 50 away and the nearest map building 250, so the answer is null rather than the
    // second best. From (0, 150) both are 150 away and the building wins.
    EXPECT_EQ(gm->ClosestBuildingToPos({0, 250, 0}, nullptr), nullptr) << "the guide is nearer";
    EXPECT_EQ(gm->ClosestBuildingToPos({0, 150, 0}, nullptr), a) << "as near: not nearer";
    EXPECT_EQ(gm->ClosestBuildingToPos({0, 250, 0}, guide), a);

    gm->buildingGames.clear();
    EXPECT_EQ(gm->ClosestBuildingToPos({0, 0, 0}, nullptr), nullptr);
}

// Sorted by y then x; each in turn is made the first child, so lower buildings and, at one
// height, the ones further left are drawn last (in front).
TEST_F(PlacementTest, LowerAndLeftBuildingsAreDrawnInFront) {
    BuildingBase* high = placeAt<BuildingCurve>("BuildingCurve", {0, 100, 0});
    BuildingBase* mid = placeAt<BuildingCurve>("BuildingCurve", {0, 0, 0});
    BuildingBase* left = placeAt<BuildingCurve>("BuildingCurve", {-100, 0, 0});
    BuildingBase* right = placeAt<BuildingCurve>("BuildingCurve", {100, 0, 0});
    BuildingBase* twin = placeAt<BuildingCurve>("BuildingCurve", {0, 100, 0});
    gm->SortBuilding();
    EXPECT_EQ(gm->buildingGames, (std::vector<BuildingBase*>{left, mid, right, high, twin}))
        << "stable at a tie";
    std::vector<BuildingBase*> drawn;
    for (const auto& child : gm->buildingHolder->children()) {
        drawn.push_back(child->getComponent<BuildingBase>());
    }
    // Making each sorted building the first child in turn pushes the earlier ones back, so the
    // children end up as the list reversed: left, sorted first, is the last child.
    EXPECT_EQ(drawn, (std::vector<BuildingBase*>{twin, high, right, mid, left}));
    // Only the sign matters: negative puts the first argument earlier, and 0 for equal spots
    // leaves their order to the stable sort.
    EXPECT_LT(GameManager::SortByPos(mid, high), 0);
    EXPECT_GT(GameManager::SortByPos(right, mid), 0);
    EXPECT_EQ(GameManager::SortByPos(high, twin), 0);
}

TEST_F(PlacementTest, RemovingTakesTheLinksAlongFromLevelThreeOn) {
    for (const int level : {2, 3}) {
        SCOPED_TRACE(level);
        playLevel(level);
        journal.clear();
        links.clear();
        BuildingBase* up = placeAt<BuildingSupply>("BuildingSupply", {0, -200, 0});
        BuildingBase* b = placeAt<BuildingCurve>("BuildingCurve", {0, 0, 0});
        BuildingBase* down = placeAt<BuildingCurve>("BuildingCurve", {0, 200, 0});
        noteLink("in", up, b);
        NotingLink* out = noteLink("out", b, down);
        journal.clear();
        gm->RemoveBuilding(b);
        if (level == 2) {
            EXPECT_TRUE(effectNames().empty());
            EXPECT_EQ(gm->buildingGames.size(), 3u);
            EXPECT_TRUE(b->node().activeInHierarchy());
            EXPECT_TRUE(links.empty());
        } else {
            EXPECT_EQ(effectNames(), std::vector<std::string>{"Object Set Down0"});
            EXPECT_EQ(gm->buildingGames, (std::vector<BuildingBase*>{up, down}));
            EXPECT_TRUE(world.pool().isIdle(&b->node()));
            // Outgoing links first, then the incoming ones, unlinked by their sources.
            EXPECT_EQ(links, (std::vector<std::string>{"out.remove", "in.remove"}));
            EXPECT_TRUE(b->outGoLines.empty());
            EXPECT_TRUE(up->outGoLines.empty());
            EXPECT_FALSE(out->node().activeSelf()) << "the link went back to the pool";
        }
        // Level 2 leaves its three buildings listed; without this the level 3 round would end with
        // five where it expects two.
        gm->buildingGames.clear();
    }
}

// Links are redrawn, outgoing first, before the placing sound; outputs stay.
TEST_F(PlacementTest, MovingRedrawsEveryLinkAndPlaysThePlacingSound) {
    BuildingBase* up = placeAt<BuildingSupply>("BuildingSupply", {0, -200, 0});
    BuildingBase* b = placeAt<BuildingMerge>("BuildingMerge2", {0, 0, 0});
    BuildingBase* down = placeAt<BuildingCurve>("BuildingCurve", {0, 200, 0});
    noteLink("in", up, b);
    noteLink("out1", b, down);
    noteLink("out2", b, up);
    b->outputID(9);
    journal.clear();
    // The position has to be set before OnMove, which then redraws, sorts and plays the sound. At
    // y = -400 the building lies below up at -200 and so sorts first.
    b->node().setLocalPosition({0, -400, 0});
    b->OnMove();
    EXPECT_EQ(links, (std::vector<std::string>{"out1.draw", "out2.draw", "in.draw"}));
    EXPECT_EQ(effectNames(), std::vector<std::string>{"Object Set Down1"});
    EXPECT_EQ(gm->buildingGames.front(), b) << "sorted anew";
    EXPECT_EQ(b->outputID(), 9);
}

// A shake starts upright even when another one was still swinging, and ends upright.
TEST_F(PlacementTest, ShakeSwingsAndSettlesUpright) {
    BuildingBase* b = placeAt<BuildingCurve>("BuildingCurve", {0, 0, 0});
    b->node().setLocalRotation(17);
    // An older swing heading for 30 over one second. If it survived, it would still write the
    // rotation after the shake has ended.
    world.tweens().localRotation(b->node(), 30, 1.0f);
    b->shake();
    EXPECT_EQ(effectNames(), std::vector<std::string>{"Error"});
    EXPECT_EQ(b->node().localRotation(), 0);
    frames(3);
    EXPECT_NE(b->node().localRotation(), 0);
    frames(20);
    EXPECT_EQ(b->node().localRotation(), 0);
    // Makes 83 frames in all, past the older tween's full second, so it would have reached 30 by
    // now.
    frames(60);
    EXPECT_EQ(b->node().localRotation(), 0) << "the older tween was stopped";
}

TEST_F(PlacementTest, DeleteZoneFadesFromLevelThreeAndStaysInvisibleBelow) {
    FadeGroup* fade = gm->DeleteZone;
    // A map press fades it in, the release fades it out and then switches it off.
    gm->ShowDeleteZone(true, 1, true);
    EXPECT_TRUE(zone->activeSelf());
    frames(9);
    EXPECT_GT(fade->alpha(), 0);
    EXPECT_LT(fade->alpha(), 1);
    frames(12);
    EXPECT_EQ(fade->alpha(), 1);
    gm->ShowDeleteZone(false, 0, true);
    frames(9);
    EXPECT_TRUE(zone->activeSelf());
    frames(12);
    EXPECT_EQ(fade->alpha(), 0);
    EXPECT_FALSE(zone->activeSelf());

    // A toolbar press shows it at once without a picture, still hit-tested.
    gm->ShowDeleteZone(true, 0, false);
    EXPECT_TRUE(zone->activeSelf());
    EXPECT_EQ(fade->alpha(), 0);

    // A press during a fade-out: the cut fade-out must not switch it off later.
    gm->ShowDeleteZone(true, 1, false);
    gm->ShowDeleteZone(false, 0, true);
    frames(6);
    gm->ShowDeleteZone(true, 1, true);
    // 40 frames are well past the end of the fade-out that was cut after 6, so a leftover
    // switch-off would have struck by now.
    frames(40);
    EXPECT_TRUE(zone->activeSelf());
    EXPECT_EQ(fade->alpha(), 1);

    // Below level 3: no fades, never visible, active exactly during a press.
    playLevel(2);
    // The arguments ask for a fade to full, but below level 3 the alpha stays 0. The zone still
    // becomes active, and hiding it switches it off without waiting for a frame.
    gm->ShowDeleteZone(true, 1, true);
    EXPECT_TRUE(zone->activeSelf());
    EXPECT_EQ(fade->alpha(), 0);
    frames(30);
    EXPECT_EQ(fade->alpha(), 0);
    gm->ShowDeleteZone(false, 0, true);
    EXPECT_FALSE(zone->activeSelf());
}

TEST_F(PlacementTest, RaycastSeesTheDeleteZoneUnderThePointer) {
    BuildingBase* b = placeAt<BuildingCurve>("BuildingCurve", {0, 0, 0});
    gm->ShowDeleteZone(true, 0, false);
    world.input().pointerMove(screenOf({0, kZoneY, 0}));
    // A frame runs between moving the pointer and asking for the hit, so the input is processed
    // first. The zone is hit at alpha 0: being active counts, not being visible.
    world.frame(kFrame);
    EXPECT_TRUE(b->isHitDelete());
    world.input().pointerMove(screenOf({0, 0, 0}));
    world.frame(kFrame);
    EXPECT_FALSE(b->isHitDelete());
    const std::vector<RaycastHit>& hits = gm->Raycast();
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().node, b->buildingIcon);
    gm->ShowDeleteZone(false, 0, false);
    world.input().pointerMove(screenOf({0, kZoneY, 0}));
    world.frame(kFrame);
    EXPECT_FALSE(b->isHitDelete()) << "a switched-off zone is not hit";
}

} // namespace
} // namespace glyph::test

// Presses, drags and drops as the player makes them: fingers through the world's input,
// the event system's raycasts and pointer events, and the buildings' per-frame handlers.

#include "map/PlacementFixture.h"

#include "rules/BuildingResult.h"

namespace glyph::test {
namespace {

// Adds the end state that the tests below share: no copy in the temp holder, no building still
// pressed, and the delete zone switched off.
class Drops : public PlacementTest {
public:
    // Nothing is left dragging once a press has ended.
    void expectSettled() {
        EXPECT_EQ(copiesLeft(), 0u);
        for (BuildingBase* b : gm->buildingGames) {
            EXPECT_FALSE(b->isMouseDown);
            EXPECT_EQ(b->tempClone, nullptr);
        }
        // Half a second at 60 fps outlasts the zone's fade-out, which ends by switching the zone
        // off; checked at once, it could still be active.
        frames(30);
        EXPECT_FALSE(zone->activeSelf()) << "the delete zone is hidden again";
    }
    // Counts the instances of a template in use, toolbar buildings and drag copies included, so a
    // copy that was not given back shows up as one too many.
    std::size_t live(const char* name) { return world.pool().liveCount(name); }
};

// The copy follows the finger's travel, not its position: from 10 to 130 is 120 units, which snaps
// to 100, whereas 130 itself would snap to 150. The first frame covers 100 * 0.25 = 25, the next
// 75 * 0.25 = 18.75, and after 40 more less than 0.001 of the way is left.
TEST_F(Drops, APressMakesACopyThatFollowsTheFingerOnTheGrid) {
    BuildingFlip* flip = placeAt<BuildingFlip>("BuildingFlip", {0, 0, 0});
    press({10, 10, 0});
    ASSERT_NE(flip->tempClone, nullptr);
    BuildingBase* copy = flip->tempClone;
    EXPECT_EQ(copy->node().parent(), gm->tempHolder);
    EXPECT_EQ(copy->buildingStage, StageBuilding::temp);
    EXPECT_EQ(copy->cloneOf, flip);
    EXPECT_EQ(copy->outputID(), flip->outputID());
    EXPECT_TRUE(zone->activeSelf());
    // Eases a quarter of the way each frame at 60 fps towards the snapped pointer.
    moveTo({130, 10, 0});
    EXPECT_FLOAT_EQ(copy->node().localPosition().x, 25);
    frames(1);
    EXPECT_FLOAT_EQ(copy->node().localPosition().x, 25 + 75 * 0.25f);
    frames(40);
    EXPECT_NEAR(copy->node().localPosition().x, 100, 0.01f);
    EXPECT_EQ(flip->node().localPosition(), (Vec3{0, 0, 0})) << "the building waits";
    lift({130, 10, 0});
    expectSettled();
}

// The finger's travel in pixels becomes map units through the canvas and the map's zoom.
TEST_F(Drops, TheCopyTravelsInMapUnitsAtAnyZoom) {
    struct Case {
        Vec2 screen;
        float zoom;
        float pixels;
        float units;
    };
    // Units are pixels divided by canvas scale times zoom. The half-size screens have scale 0.5,
    // so the rows read 200 / (1 * 2) = 100, 100 / (0.5 * 1) = 200 and 100 / (0.5 * 2) = 100.
    const Case cases[] = {
        {{1080, 1920}, 2, 200, 100}, {{540, 960}, 1, 100, 200}, {{540, 960}, 2, 100, 100}};
    for (const Case& c : cases) {
        Canvas::updateAll(world, c.screen);
        gm->mapHolder->setLocalScale({c.zoom, c.zoom, 1});
        // The temp holder is a sibling of the map holder, so it needs the same zoom for a copy's
        // local position to be in map units.
        gm->tempHolder->setLocalScale({c.zoom, c.zoom, 1});
        BuildingBase* b = placeAt<BuildingCurve>("BuildingCurve", {0, 0, 0});
        const Vec2 at = screenOf({0, 0, 0});
        // Drives the input directly, because the distances in the table are screen pixels while
        // press and moveTo take map positions.
        world.input().fingerDown(0, at);
        world.frame(kFrame);
        world.input().fingerMove(0, at + Vec2{c.pixels, 0});
        frames(60);
        ASSERT_NE(b->tempClone, nullptr);
        EXPECT_NEAR(b->tempClone->node().localPosition().x, c.units, 0.01f) << c.zoom;
        world.input().fingerUp(0, at + Vec2{c.pixels, 0});
        world.frame(kFrame);
        EXPECT_EQ(b->node().localPosition(), (Vec3{c.units, 0, 0}));
        gm->RemoveBuilding(b);
    }
}

// A short press that leaves the copy on the building's spot is a click; held for 0.5 s
// or more it moves the building onto its own spot instead.
TEST_F(Drops, AShortPressClicksALongOneMovesOntoItsOwnSpot) {
    BuildingFlip* flip = placeAt<BuildingFlip>("BuildingFlip", {0, 0, 0});
    BuildingBase* up = placeAt<BuildingSupply>("BuildingSupply", {0, -200, 0});
    noteLink("in", up, flip);
    // The flip starts out true, so one click shows as false, and a second click from the long
    // press would bring it back to true.
    ASSERT_TRUE(flip->state);
    journal.clear();

    press({20, -20, 0});
    frames(17); // 0.3 s
    lift({20, -20, 0});
    EXPECT_FALSE(flip->state) << "clicked";
    EXPECT_TRUE(links.empty());
    EXPECT_EQ(effectNames(), std::vector<std::string>{"BuildingTurn"}) << "a click is heard";
    expectSettled();
    journal.clear();

    press({20, -20, 0});
    frames(35); // 0.6 s
    lift({20, -20, 0});
    EXPECT_FALSE(flip->state) << "not clicked again";
    // A move onto the same spot still does the work of a move: the incoming link is redrawn and
    // the placing sound plays, while the click left links empty.
    EXPECT_EQ(links, std::vector<std::string>{"in.draw"});
    EXPECT_EQ(effectNames(), std::vector<std::string>{"Object Set Down1"});
    EXPECT_EQ(flip->node().localPosition(), (Vec3{0, 0, 0}));
    expectSettled();
}

// One cell is 50 units. The press lasts well under 0.5 s, so distance alone makes it a move. The
// copy is still about 2 units short of the cell when the finger lifts, yet the building lands
// exactly on it.
TEST_F(Drops, OneCellAwayIsAMoveHoweverShort) {
    BuildingFlip* flip = placeAt<BuildingFlip>("BuildingFlip", {0, 0, 0});
    journal.clear();
    press({0, 0, 0});
    moveTo({50, 0, 0});
    frames(10);
    lift({50, 0, 0});
    EXPECT_TRUE(flip->state) << "no click";
    EXPECT_EQ(flip->node().localPosition(), (Vec3{50, 0, 0}));
    EXPECT_EQ(effectNames(), std::vector<std::string>{"Object Set Down1"});
    expectSettled();
}

TEST_F(Drops, AMapBuildingMovesToAFreeSpot) {
    BuildingBase* a = placeAt<BuildingCurve>("BuildingCurve", {0, 0, 0});
    BuildingBase* b = placeAt<BuildingCurve>("BuildingCurve", {0, 300, 0});
    journal.clear();
    // Travel of 210 and 390 snaps to 200 and 400.
    drag({0, 0, 0}, {210, 390, 0});
    EXPECT_EQ(a->node().localPosition(), (Vec3{200, 400, 0}));
    EXPECT_EQ(effectNames(), std::vector<std::string>{"Object Set Down1"});
    // The list runs by rising y, so the moved building at 400 now comes after the one at 300
    // although it was placed first.
    EXPECT_EQ(gm->buildingGames, (std::vector<BuildingBase*>{b, a})) << "sorted";
    EXPECT_FALSE(shaking(a));
    EXPECT_EQ(live("BuildingCurve"), 2u);
    expectSettled();
}

// A drop on an occupied spot links to the nearest building; one it cannot link to for
// want of a free input port (a supply has none; a curve whose one port is fed has none
// free) is refused with a shake, and the building keeps the link it had. Nothing moves.
TEST_F(Drops, ADropOnAnotherBuildingLinksOrShakesWhenRefused) {
    BuildingBase* a = placeAt<BuildingSupply>("BuildingSupply", {0, 0, 0});
    BuildingBase* b = placeAt<BuildingCurve>("BuildingCurve", {300, 0, 0});
    BuildingBase* c = placeAt<BuildingSupply>("BuildingSupply", {-300, 0, 0});
    BuildingBase* full = placeAt<BuildingCurve>("BuildingCurve", {0, 300, 0});
    ASSERT_TRUE(c->Link(full));
    journal.clear();
    // Travel of (320, 20) snaps to (300, 0), right on top of b, so the drop becomes a link and a
    // stays where it is.
    drag({0, 0, 0}, {320, 20, 0});
    EXPECT_EQ(a->node().localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(b->node().localPosition(), (Vec3{300, 0, 0}));
    EXPECT_EQ(effectNames(), std::vector<std::string>{"BuildingLink"});
    ASSERT_EQ(a->outGoLines.size(), 1u);
    // Kept to compare by pointer: after a refusal both ends must still hold this very link, not a
    // new one like it.
    BuildingLink* link = a->outGoLines[0];
    EXPECT_EQ(link->to, b);
    EXPECT_FALSE(shaking(a));
    expectSettled();

    const struct {
        const char* what;
        Vec3 drop;
        BuildingBase* target;
    } refusals[] = {{"no input port", {-320, 20, 0}, c}, {"its port taken", {20, 320, 0}, full}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        journal.clear();
        drag({0, 0, 0}, r.drop);
        EXPECT_EQ(effectNames(), std::vector<std::string>{"Error"});
        EXPECT_TRUE(shaking(a));
        EXPECT_FALSE(shaking(r.target));
        EXPECT_EQ(a->outGoLines, std::vector<BuildingLink*>{link});
        EXPECT_EQ(b->inGoLines, std::vector<BuildingLink*>{link});
        EXPECT_EQ(b->outputID(), 2) << "still fed";
        EXPECT_EQ(b->InsImage[0]->picture, gm->dotInSprite[1]);
        EXPECT_EQ(a->OutImage->picture, gm->dotOutSprite[1]);
        ASSERT_EQ(full->inGoLines.size(), 1u);
        EXPECT_EQ(full->inGoLines[0]->from, c);
        EXPECT_EQ(a->node().localPosition(), (Vec3{0, 0, 0}));
        // Lets the shake run out, so that the rotation seen in the next round comes from that
        // round's own refusal.
        frames(20);
        EXPECT_EQ(a->node().localRotation(), 0);
        expectSettled();
    }
}

TEST_F(Drops, ADropOverTheDeleteZoneRemovesFromLevelThreeOn) {
    for (const int level : {3, 2}) {
        SCOPED_TRACE(level);
        playLevel(level);
        BuildingBase* b = placeAt<BuildingCurve>("BuildingCurve", {0, -500, 0});
        journal.clear();
        drag({0, -500, 0}, {0, kZoneY, 0});
        // At level 3 the removal sound plays and the instance goes back to the pool. At level 2
        // the same drop is a silent no-op: no removal, no move and no shake.
        if (level >= 3) {
            EXPECT_EQ(effectNames(), std::vector<std::string>{"Object Set Down0"});
            EXPECT_TRUE(gm->buildingGames.empty());
            EXPECT_EQ(live("BuildingCurve"), 0u);
        } else {
            EXPECT_TRUE(effectNames().empty());
            EXPECT_EQ(gm->buildingGames, std::vector<BuildingBase*>{b});
            EXPECT_EQ(b->node().localPosition(), (Vec3{0, -500, 0}));
            EXPECT_FALSE(shaking(b));
            EXPECT_EQ(live("BuildingCurve"), 1u);
        }
        expectSettled();
        // At level 2 the building is still listed, so the list is emptied by hand; its node stays
        // under the holder.
        gm->buildingGames.clear();
    }
}

TEST_F(Drops, AToolbarDropOnAFreeSpotPlacesANewMapBuilding) {
    // The spot aimed at only touches this building: their edges meet at y = 50, so the drop counts
    // as free rather than as a link.
    BuildingBase* a = placeAt<BuildingCurve>("BuildingCurve", {0, 100, 0});
    BuildingBase* supply = tool("BuildingSupply", 0);
    journal.clear();
    press({0, kToolbarY, 0});
    EXPECT_TRUE(zone->activeSelf());
    EXPECT_EQ(gm->DeleteZone->alpha(), 0) << "there, but not shown";
    moveTo({0, 0, 0});
    frames(30);
    lift({0, 0, 0});
    ASSERT_EQ(gm->buildingGames.size(), 2u);
    // First in the list because y = 0 sorts before the 100 of a.
    BuildingBase* made = gm->buildingGames.front();
    EXPECT_NE(made, supply);
    EXPECT_NE(made, a);
    EXPECT_EQ(made->node().parent(), gm->buildingHolder);
    EXPECT_EQ(made->buildingStage, StageBuilding::gameplay);
    EXPECT_EQ(made->cloneOf, nullptr);
    EXPECT_EQ(made->node().localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(made->outputID(), 1);
    EXPECT_EQ(effectNames(), std::vector<std::string>{"Object Set Down1"});
    EXPECT_GT(made->node().siblingIndex(), a->node().siblingIndex())
        << "dropped below: drawn in front";
    EXPECT_EQ(supply->node().parent(), toolbar);
    EXPECT_EQ(supply->buildingStage, StageBuilding::onUI);
    EXPECT_EQ(live("BuildingSupply"), 2u) << "the toolbar building and the new one";
    expectSettled();
}

// The delete zone lies over the toolbar and fades out after a drop: a press on the toolbar
// while it fades reaches the toolbar building, not the zone.
TEST_F(Drops, TheToolbarTakesAPressWhileTheDeleteZoneFadesOut) {
    tool("BuildingSupply", 0);
    placeAt<BuildingCurve>("BuildingCurve", {0, 0, 0});
    drag({0, 0, 0}, {0, 200, 0});
    ASSERT_TRUE(zone->activeSelf()) << "still fading out";
    press({0, kToolbarY, 0});
    EXPECT_EQ(copiesLeft(), 1u) << "the press made a copy";
    moveTo({-300, 0, 0});
    frames(30);
    lift({-300, 0, 0});
    EXPECT_EQ(gm->buildingGames.size(), 2u);
    expectSettled();
}

// With the map panned to its left edge, the toolbar, a building and the bare ground beyond
// the edge are all on the screen.
TEST_F(Drops, ARefusedToolbarDropShakesTheToolbarBuilding) {
    BuildingBase* supply = tool("BuildingSupply", 0);
    // Shifts both holders alike, since the drag copy lives under the temp holder. The building at
    // -1200 now shows at canvas x = 0, and the map's left edge at -1500 shows at -300.
    gm->mapHolder->setLocalPosition({1200, 0, 0});
    gm->tempHolder->setLocalPosition({1200, 0, 0});
    placeAt<BuildingCurve>("BuildingCurve", {-1200, 0, 0});
    struct Case {
        const char* what;
        Vec2 screen;
    };
    // In the last row x = -1600 shows at canvas x = -400, which is still on the screen but outside
    // the map.
    const Case cases[] = {{"over the delete zone", {690, 150}},
                          {"on a building", screenOf({-1170, 30, 0})},
                          {"beyond the map's edge", screenOf({-1600, 0, 0})}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        world.input().fingerDown(0, supply->node().worldRectCenter());
        world.frame(kFrame);
        world.input().fingerMove(0, c.screen);
        frames(30);
        world.input().fingerUp(0, c.screen);
        world.frame(kFrame);
        EXPECT_EQ(effectNames(), std::vector<std::string>{"Error"});
        EXPECT_TRUE(shaking(supply));
        EXPECT_EQ(gm->buildingGames.size(), 1u);
        EXPECT_EQ(live("BuildingSupply"), 1u);
        expectSettled();
        // Read after expectSettled, whose 30 frames give the shake time to end.
        EXPECT_EQ(supply->node().localRotation(), 0);
    }
}

TEST_F(Drops, ASecondFingerEndsTheDragAtOnce) {
    BuildingBase* a = placeAt<BuildingCurve>("BuildingCurve", {0, 0, 0});
    BuildingFlip* b = placeAt<BuildingFlip>("BuildingFlip", {0, 300, 0});
    journal.clear();
    press({0, 0, 0});
    moveTo({200, 0, 0});
    frames(30);
    // This press ends the first finger's drag before either finger lifts, so the checks below run
    // with both still down.
    press({0, 300, 0}, 1); // lands on another building
    EXPECT_EQ(a->node().localPosition(), (Vec3{200, 0, 0})) << "dropped where the copy was";
    EXPECT_FALSE(a->isMouseDown);
    EXPECT_FALSE(b->isMouseDown) << "a press beside another finger starts nothing";
    EXPECT_TRUE(b->state) << "not even a click";
    EXPECT_EQ(copiesLeft(), 0u);
    // The first finger goes on to 400 and lifts there, but its press is already over, so the
    // building stays at 200 and no second sound is added.
    moveTo({400, 0, 0});
    frames(10);
    lift({400, 0, 0});
    lift({0, 300, 0}, 1);
    EXPECT_EQ(a->node().localPosition(), (Vec3{200, 0, 0}));
    EXPECT_EQ(effectNames(), std::vector<std::string>{"Object Set Down1"}) << "one drop only";
    expectSettled();
}

// A press whose finger the UI reports lifted and whose release the frame sees too ends
// once; releases without a press, and presses that start nothing, change nothing.
TEST_F(Drops, ReleasesWithoutAPressDoNothing) {
    BuildingFlip* flip = placeAt<BuildingFlip>("BuildingFlip", {0, 0, 0});
    BuildingBase* other = placeAt<BuildingCurve>("BuildingCurve", {300, 0, 0});
    journal.clear();
    press({0, 0, 0});
    frames(4);
    // After four frames the zone is still fading in, so a higher value later shows that the fade
    // went on undisturbed.
    const float shown = gm->DeleteZone->alpha();
    other->OnPointerUp({});
    frames(4);
    EXPECT_TRUE(flip->isMouseDown);
    EXPECT_GT(gm->DeleteZone->alpha(), shown) << "another building's release leaves the zone";
    // Three releases for one press. Since three clicks would also leave state false, it is the
    // single entry in the sound list that proves there was one.
    flip->OnPointerUp({});
    flip->OnPointerUp({});
    lift({0, 0, 0});
    EXPECT_FALSE(flip->state) << "clicked once";
    EXPECT_EQ(effectNames(), std::vector<std::string>{"BuildingTurn"});
    journal.clear();

    press({300, 300, 0}); // the bare map
    lift({0, 0, 0});
    flip->OnPointerUp({});
    EXPECT_FALSE(flip->state);

    BuildingBase* guide = gm->SpawnItem<BuildingBase>("BuildingCurve", gm->buildingHolder);
    guide->node().setLocalPosition({0, 300, 0});
    guide->OnAdd(gm, StageBuilding::temp, nullptr, 0, 0, false);
    // With this off, the temp-stage building keeps its place, where a drag copy would follow the
    // pointer.
    guide->isTempMoving = false;
    gm->tutorial().buildingGames_temp_1.push_back(guide);
    press({0, 300, 0});
    EXPECT_FALSE(guide->isMouseDown) << "guides take no presses";
    frames(30);
    lift({100, 300, 0});
    EXPECT_EQ(guide->node().localPosition(), (Vec3{0, 300, 0})) << "and do not follow";
    EXPECT_TRUE(effectNames().empty());
    expectSettled();
}

TEST_F(Drops, AResultBuildingIgnoresPresses) {
    // The map fixture registers no template of this name, so the test adds one. Its icon has the
    // full footprint, which gives the press something to land on.
    world.pool().registerTemplate("BuildingResult", [](Node& parent) {
        Node* n = parent.createChild("BuildingResult");
        n->size = {100, 100};
        auto* r = n->addComponent<BuildingResult>();
        r->Ins.push_back(n->createChild("In0"));
        Node* icon = n->createChild("Icon");
        icon->size = {100, 100};
        icon->addComponent<Image>();
        r->buildingIcon = icon;
        return n;
    });
    BuildingResult* r = gm->SpawnItem<BuildingResult>("BuildingResult", gm->buildingHolder);
    r->node().setLocalPosition({0, 0, 0});
    gm->buildingGames.push_back(r);
    r->OnAdd(gm, StageBuilding::gameplay, nullptr, 1, 0, false);
    journal.clear();
    drag({0, 0, 0}, {200, 0, 0});
    EXPECT_FALSE(r->isMouseDown);
    EXPECT_EQ(r->node().localPosition(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(effectNames().empty());
    expectSettled();
}

// Taken off the map in the middle of a press, the building leaves no copy behind.
TEST_F(Drops, ABuildingRemovedMidPressTakesItsCopyAlong) {
    BuildingBase* a = placeAt<BuildingCurve>("BuildingCurve", {0, 0, 0});
    press({0, 0, 0});
    moveTo({200, 0, 0});
    ASSERT_EQ(copiesLeft(), 1u);
    // Removal during the press has to give back the copy as well: the pool then counts no live
    // curve, neither building nor copy.
    gm->RemoveBuilding(a);
    EXPECT_EQ(copiesLeft(), 0u);
    EXPECT_EQ(live("BuildingCurve"), 0u);
    // Drops whatever the removal played, so the empty list below speaks for the late release
    // alone.
    journal.clear();
    frames(5);
    lift({200, 0, 0});
    EXPECT_TRUE(effectNames().empty());
    expectSettled();
}

} // namespace
} // namespace glyph::test

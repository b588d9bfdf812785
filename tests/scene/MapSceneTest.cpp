// The gameplay scene's map and toolbar as buildScene wires them, and what a scripted run
// reads of them (the map dump, the tool: and map: points).
#include "flow/GameManager.h"
#include "map/Line.h"
#include "map/LineBase.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessHooks.h"
#include "platform/services/MemoryTextResources.h"
#include "platform/services/Services.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Raycast.h"
#include "platform/ui/StateSwitcher.h"
#include "rules/BuildingFlip.h"
#include "rules/BuildingResult.h"
#include "rules/GameplayConfig.h"
#include "scene/Scene.h"

#include "SmallTables.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace glyph;
using nlohmann::json;

namespace {

class MapScene : public ::testing::Test {
protected:
    MapScene() {
        test::putSmallTables(texts);
        world.log().setSink(nullptr);
        world.services().text = &texts;
        SceneContext context{world, {540, 960}, &hooks};
        EXPECT_EQ(buildScene(context), std::nullopt);
        gm = world.find("GameManager")->getComponent<GameManager>();
    }

    // The topmost hit under a screen point.
    RaycastHit topHit(Vec2 screen) {
        raycastAll(world.root(), screen, hits);
        return hits.empty() ? RaycastHit{} : hits.front();
    }
    // Whether a press at the building's centre lands on that building.
    bool pressable(const BuildingBase* b) {
        const RaycastHit hit = topHit(b->node().worldRectCenter());
        return hit.node && (hit.node == &b->node() || hit.node->isDescendantOf(&b->node()));
    }

    template <class T> T* place(const char* kind, Vec3 at, Node* holder = nullptr) {
        T* b = gm->SpawnItem<T>(kind, holder ? holder : gm->buildingHolder);
        b->node().setLocalPosition(at);
        gm->buildingGames.push_back(b);
        b->OnAdd(gm, StageBuilding::gameplay, nullptr, b->outputID(), 0, false);
        return b;
    }

    MemoryTextResources texts;
    World world;
    HeadlessHooks hooks;
    GameManager* gm = nullptr;
    std::vector<RaycastHit> hits;
};

TEST_F(MapScene, TheMapRestsAtItsBasePlaceWithItsPartsNamed) {
    ASSERT_NE(gm->mapHolder, nullptr);
    EXPECT_EQ(gm->mapHolder->localPosition(), GameplayConfig::MapBasePos);
    EXPECT_EQ(gm->mapHolder->localScale().x, 1.0f);
    EXPECT_EQ(gm->tempHolder->localPosition(), gm->mapHolder->localPosition());
    EXPECT_EQ(gm->tempHolder->localScale(), gm->mapHolder->localScale());
    for (Node* holder : {gm->buildingHolder, gm->lineHolder, gm->fxHolder, gm->buildingWinHolder,
                         gm->tutorial().tut_building_temp}) {
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->parent(), gm->mapHolder);
        EXPECT_EQ(holder->localPosition(), Vec3{}); // one coordinate space for the map
    }
    Node* grid = gm->mapHolder->findChild("Grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->tag, "GameplayMap");
    EXPECT_EQ(grid->size, (Vec2{3002, 3002}));
    // The bare map is the backdrop, the first hit: the cell lines take no hits.
    EXPECT_EQ(topHit(gm->mapHolder->localToWorld({100, 200})).tag, "GameplayMap");
    EXPECT_EQ(gm->dotInSprite[0], "Map/PortInFree");
    EXPECT_EQ(gm->dotOutSprite[1], "Map/PortOutLinked");
    EXPECT_EQ(gm->canvas, world.find("Canvas"));
}

// At rest the toolbar shows its first row (0 to 3); with the content at (0, 0) the second
// row (4 and 5) is where the first was, and the first can no longer be pressed.
TEST_F(MapScene, ToolbarShowsOneRowAtATime) {
    const char* kinds[] = {"BuildingSupply", "BuildingCurve",  "BuildingFlip",
                           "BuildingMirror", "BuildingMerge2", "BuildingMerge3"};
    ASSERT_EQ(gm->buildingUIs.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(gm->buildingUIs[i]->BuildingName, kinds[i]);
        EXPECT_EQ(gm->buildingUIs[i]->buildingStage, StageBuilding::onUI);
        EXPECT_EQ(gm->buildingUIs[i]->gameManager, gm);
        EXPECT_EQ(pressable(gm->buildingUIs[i]), i < 4) << i;
    }
    const float restY = gm->buildingUIs[0]->node().worldRectCenter().y;
    gm->BuildingUIContent->setAnchoredPosition({0, 0});
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(pressable(gm->buildingUIs[i]), i >= 4) << i;
    }
    EXPECT_FLOAT_EQ(gm->buildingUIs[4]->node().worldRectCenter().y, restY);
}

// The delete zone lies over the toolbar, hidden until a press shows it.
TEST_F(MapScene, DeleteZoneCoversTheToolbar) {
    ASSERT_NE(gm->DeleteZone, nullptr);
    Node& zone = gm->DeleteZone->node();
    EXPECT_EQ(zone.tag, "Delete");
    EXPECT_FALSE(zone.activeSelf());
    zone.setActive(true);                 // as a toolbar press shows it, at alpha 0
    for (std::size_t i = 0; i < 4; ++i) { // the row in view
        raycastAll(world.root(), gm->buildingUIs[i]->node().worldRectCenter(), hits);
        bool deleteHit = false;
        for (const RaycastHit& h : hits) {
            deleteHit = deleteHit || h.tag == "Delete";
        }
        EXPECT_TRUE(deleteHit);
    }
    EXPECT_NE(topHit(gm->mapHolder->localToWorld({0, 0})).tag, "Delete");
}

TEST_F(MapScene, ScriptPointsResolveOnTheScreen) {
    ASSERT_TRUE(hooks.toolToScreen && hooks.mapToScreen);
    EXPECT_EQ(hooks.toolToScreen(2), gm->buildingUIs[2]->node().worldRectCenter());
    EXPECT_EQ(hooks.toolToScreen(6), std::nullopt);
    EXPECT_EQ(hooks.toolToScreen(-1), std::nullopt);
    // 540 x 960: half a UI unit per pixel; the map's origin is 130 units below the centre.
    EXPECT_EQ(hooks.mapToScreen({0, 0}), (Vec2{270, 480 - 65}));
    EXPECT_EQ(hooks.mapToScreen({100, 50}), (Vec2{320, 480 - 40}));
}

// The dump's map section: buildings in list order with their map places and ports, and a
// link with its segments, read from the scene's own pieces. Before a frame has run no
// letter chip shows, no card is open, and with no level there is no resting pose.
TEST_F(MapScene, DumpListsBuildingsAndLinksInMapCoordinates) {
    auto* supply = place<BuildingBase>("BuildingSupply", {0, -50, 0});
    auto* flip = place<BuildingFlip>("BuildingFlip", {25, 150, 0});
    auto* result = place<BuildingResult>("BuildingResult", {0, 475, 0}, gm->buildingWinHolder);
    result->OnAdd(gm, StageBuilding::gameplay, nullptr, 7, 0, false);
    gm->mapHolder->setAnchoredPosition({40, -30});
    gm->mapHolder->setLocalScale({2, 2, 2});

    // A link laid by hand: the routing is not this test's business.
    LineBase* link = gm->SpawnItem<LineBase>("LineBase", gm->lineHolder);
    link->node().setLocalPosition({});
    link->from = supply;
    link->fromPos = supply->Out;
    link->to = flip;
    link->toPos = flip->Ins[0];
    for (int j : {0, 1}) {
        Line* s = gm->SpawnItem<Line>("Line", &link->node());
        s->node().setLocalPosition({0, 50.0f * static_cast<float>(j), 0});
        s->curZ = 0;
        s->visualState->setState(j == 1 ? 2 : 0);
        link->lines.push_back(s);
    }
    supply->outGoLines.push_back(link);
    flip->inGoLines.push_back(link);
    // The looks a link gives its ports; the result's port shows a picture of its own.
    supply->OutImage->picture = gm->dotOutSprite[1];
    flip->InsImage[0]->picture = gm->dotInSprite[1];
    result->InsImage[0]->picture = "Map/SomethingElse";

    // At 540 x 960 with the map at scale 2 a map unit is one pixel and the map's origin is
    // at (290, 465): each building's rectangle is its footprint there, in pixels.
    json expected = json::parse(R"({
      "view": {"position": [40, -30], "scale": 2},
      "buildings": [
        {"kind": "BuildingSupply", "position": [0, -50], "size": [100, 100],
         "snapOffset": [0, 0], "output": 1, "state": null, "target": null, "complete": null,
         "ins": [], "out": [0, 0], "looks": {"out": 1, "ins": []}, "label": null,
         "rect": [240, 365, 100, 100], "alpha": 1},
        {"kind": "BuildingFlip", "position": [25, 150], "size": [100, 100],
         "snapOffset": [25, 0], "output": 0, "state": true, "target": null, "complete": null,
         "ins": [[0, 100]], "out": [0, 200], "looks": {"out": 0, "ins": [1]}, "label": null,
         "rect": [265, 565, 100, 100], "alpha": 1},
        {"kind": "BuildingResult", "position": [0, 475], "size": [100, 150],
         "snapOffset": [0, 25], "output": 7, "state": null, "target": 7, "complete": false,
         "ins": [[0, 400]], "out": null, "looks": {"out": null, "ins": [null]},
         "label": null, "rect": [240, 865, 100, 150], "alpha": 1}
      ],
      "guides": [],
      "links": [{"from": 0, "to": 1, "port": 0, "segments": [[0, 0, 0, 0], [0, 1, 0, 2]],
                 "tokens": 0,
                 "ends": {"over": [], "hidden": [], "caps": false, "joined": false}}],
      "puffs": 0, "card": null, "rest": null,
      "drop": null, "caption": null, "fading": 0
    })");
    ASSERT_TRUE(hooks.dump.contains("map"));
    json out;
    for (const auto& [name, contributor] : hooks.dump.entries()) {
        if (name == "map") {
            contributor(out);
        }
    }
    EXPECT_EQ(out, expected) << out.dump(2);
}

} // namespace

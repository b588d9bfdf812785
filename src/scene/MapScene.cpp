#include "scene/MapScene.h"

#include "flow/GameManager.h"
#include "platform/core/Node.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectClip.h"
#include "rules/BuildingBase.h"
#include "rules/GameplayConfig.h"
#include "scene/BuildingCardScene.h"
#include "scene/BuildingTemplates.h"

#include <string>

namespace glyph {

namespace {

using namespace mapscene;

constexpr float kTile = 500; // backdrop tiles: ten cells each, one picture for all of them
constexpr float kHalf = GameplayConfig::MaxSize.x;

Node* child(Node& parent, const char* name, Vec2 size = {}) {
    Node* n = parent.createChild(name);
    n->size = size;
    return n;
}

// The backdrop is the map's hit target ("GameplayMap"); the cell lines are tiles drawn on
// it that take no hits, so the backdrop stays the first hit wherever the map is bare.
void buildBackdrop(GameManager& gm, Node& map) {
    Node* grid = child(map, "Grid", kMapSize);
    grid->tag = "GameplayMap";
    gm.Grid = grid;
    grid->addComponent<Image>("", Color{0.95f, 0.78f, 0.35f, 1});
    Node* tiles = child(*grid, "Cells", {2 * kHalf, 2 * kHalf});
    const int count = static_cast<int>(2 * kHalf / kTile);
    for (int row = 0; row < count; ++row) {
        for (int col = 0; col < count; ++col) {
            Node* tile = child(*tiles, "Tile", {kTile, kTile});
            tile->setLocalPosition({-kHalf + kTile * (static_cast<float>(col) + 0.5f),
                                    -kHalf + kTile * (static_cast<float>(row) + 0.5f), 0});
            tile->addComponent<Image>("Map/GridTile")->raycastTarget = false;
        }
    }
    // The map's edge, where buildings stop (`MaxSize`).
    constexpr float kEdge = 6;
    constexpr Color kEdgeColour{0.95f, 0.78f, 0.35f, 1};
    const Vec3 at[] = {{-kHalf, 0, 0}, {kHalf, 0, 0}, {0, -kHalf, 0}, {0, kHalf, 0}};
    for (int i = 0; i < 4; ++i) {
        const bool vertical = i < 2;
        Node* edge =
            child(*grid, "Edge",
                  vertical ? Vec2{kEdge, 2 * kHalf + kEdge} : Vec2{2 * kHalf + kEdge, kEdge});
        edge->setLocalPosition(at[i]);
        edge->addComponent<Image>("", kEdgeColour)->raycastTarget = false;
    }
}

void buildMap(GameManager& gm, Node& canvas) {
    Node* map = child(canvas, "mapHolder", kMapSize);
    map->setLocalPosition(GameplayConfig::MapBasePos);
    gm.mapHolder = map;
    buildBackdrop(gm, *map);
    // Drawing order: links under the buildings, guides under the player's, effects on top.
    gm.lineHolder = child(*map, "lineHodler");
    gm.tutorial().tut_building_temp = child(*map, "tut_building_temp");
    gm.buildingWinHolder = child(*map, "buildingWinHolder");
    gm.buildingHolder = child(*map, "buildingHolder");
    gm.fxHolder = child(*map, "fxHodler");
}

void buildToolbar(GameManager& gm, Node& canvas) {
    const Vec2 canvasSize = canvas.size;
    Node* panel = child(canvas, "ItemUI", {canvasSize.x, kToolbarHeight});
    panel->setLocalPosition({0, -canvasSize.y / 2 + kToolbarHeight / 2, 0});
    panel->addComponent<Image>("Map/Toolbar");
    gm.ItemUI = panel->addComponent<FadeGroup>();

    // Two rows of content behind a one-row window: at rest the first row is in the window;
    // with the content at (0, 0) the second row takes its place.
    Node* window = child(*panel, "BuildingUIWindow", {canvasSize.x - 40, kToolbarRow});
    window->addComponent<RectClip>();
    Node* content = child(*window, "BuildingUIContent", {canvasSize.x - 40, 2 * kToolbarRow});
    content->setAnchoredPosition(kContentRest);
    gm.BuildingUIContent = content;
    Node* holder = child(*content, "BuildingUIHolder", content->size);
    gm.BuildingUIHolder = holder;

    constexpr const char* kToolbar[] = {"BuildingSupply", "BuildingCurve",  "BuildingFlip",
                                        "BuildingMirror", "BuildingMerge2", "BuildingMerge3"};
    const float slot = (canvasSize.x - 40) / 4;
    gm.buildingUIs.clear();
    for (int i = 0; i < 6; ++i) {
        BuildingBase* b = makeBuilding(*findBuildingShape(kToolbar[i]), *holder);
        const bool firstRow = i < 4;
        const float x = firstRow ? slot * (static_cast<float>(i) - 1.5f)
                                 : slot * (static_cast<float>(i - 4) - 0.5f);
        b->node().setLocalPosition({x, firstRow ? -kContentRest.y : 0.0f, 0});
        b->node().setLocalScale({kToolbarScale, kToolbarScale, 1});
        gm.buildingUIs.push_back(b);
    }

    // The tutorial puts one toolbar building on this cover; the rest stay under it.
    Node* cover = child(*panel, "tut_scorll_cover", panel->size);
    cover->addComponent<Image>("UI/Panel", Color{0.11f, 0.14f, 0.24f, 0.55f});
    cover->setActive(false);
    gm.tutorial().tutScrollCover = cover;
}

// Over the toolbar: a map building dropped back on the toolbar is removed there.
void buildDeleteZone(GameManager& gm, Node& canvas) {
    Node* zone = child(canvas, "DeleteZone", {canvas.size.x, kToolbarHeight});
    zone->tag = "Delete";
    zone->setLocalPosition({0, -canvas.size.y / 2 + kToolbarHeight / 2, 0});
    zone->addComponent<Image>("Map/DeleteZone");
    gm.DeleteZone = zone->addComponent<FadeGroup>();
    gm.DeleteZone->setAlpha(0);
    zone->setActive(false);
}

} // namespace

void buildMapScene(GameManager& gm, Node& canvas) {
    gm.canvas = &canvas;
    gm.dotInSprite = {std::string(art::kPortInFree), std::string(art::kPortInLinked)};
    gm.dotOutSprite = {std::string(art::kPortOutFree), std::string(art::kPortOutLinked)};
    buildMap(gm, canvas);
    buildToolbar(gm, canvas);
    buildDeleteZone(gm, canvas);
    // Dragged copies are drawn over the toolbar and the delete zone, on the map's placement.
    Node* temp = child(canvas, "tempHodler", mapscene::kMapSize);
    temp->setLocalPosition(gm.mapHolder->localPosition());
    temp->setLocalScale(gm.mapHolder->localScale());
    gm.tempHolder = temp;
    buildBuildingCard(gm, canvas);
}

} // namespace glyph

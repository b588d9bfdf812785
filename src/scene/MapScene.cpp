#include "scene/MapScene.h"

#include "flow/GameManager.h"
#include "map/LinkFader.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/StateSwitcher.h"
#include "platform/ui/TextLabel.h"
#include "rules/BuildingBase.h"
#include "rules/GameplayConfig.h"
#include "scene/BuildingCardScene.h"
#include "scene/BuildingTemplates.h"
#include "scene/CanvasLayout.h"

#include <algorithm>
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

Image* plain(Node& parent, const char* name, Color colour) {
    Image* image = child(parent, name)->addComponent<Image>("", colour);
    image->raycastTarget = false;
    return image;
}

DropFeedback::Frame frame(Node& parent, const char* name) {
    DropFeedback::Frame f;
    f.root = child(parent, name);
    f.fill = plain(*f.root, "Fill", {});
    const char* bars[] = {"Top", "Bottom", "Left", "Right"};
    for (std::size_t i = 0; i < f.bars.size(); ++i) {
        f.bars[i] = plain(*f.root, bars[i], {});
    }
    f.root->setActive(false);
    return f;
}

// Over the buildings: what a drop would do while a building is dragged, and the caption of a
// refused drop. None of them takes a press.
void buildDropMarks(DropFeedback& marks, Node& map) {
    Node* holder = child(map, "dropMarks");
    marks.spotFrame = frame(*holder, "DropSpot");
    marks.targetFrame = frame(*holder, "DropTarget");
    Node* ring = child(*holder, "DropPort", {80, 80});
    ring->addComponent<Image>("Map/DropPort")->raycastTarget = false;
    ring->setActive(false);
    marks.portRing = ring;
    Node* caption = child(*holder, "DropCaption");
    marks.caption = caption;
    marks.captionFade = caption->addComponent<FadeGroup>();
    marks.captionFade->blocksRaycasts = false;
    Image* plate = caption->addComponent<Image>("UI/Panel", Color{0.114f, 0.169f, 0.325f, 0.94f});
    plate->raycastTarget = false;
    marks.captionPlate = caption;
    Node* text = child(*caption, "DropCaptionText");
    marks.captionText = text->addComponent<TextLabel>("", DropFeedback::kCaptionFont);
    marks.captionText->color = Color{1, 1, 1, 1};
    caption->setActive(false);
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
    gm.linkEndHolder = child(*map, "linkEndHolder");
    gm.linkEndHolder->addComponent<LinkFader>();
    gm.fxHolder = child(*map, "fxHodler");
    buildDropMarks(gm.dropFeedback, *map);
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
    gm.buildingUIs.clear();
    for (std::size_t i = 0; i < 6; ++i) {
        BuildingBase* b = makeBuilding(*findBuildingShape(kToolbar[i]), *holder);
        b->node().setLocalPosition(Vec3{toolbarSlot(i, false, content->size.x), 0});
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

// The toolbar on the screen's bottom edge (its paper reaching the edge, under any inset),
// its window of buildings above the safe area's bottom; the delete zone and the tutorial's
// cover over all of it.
void layoutToolbar(GameManager& gm, const LayoutArea& a) {
    if (!gm.ItemUI || !gm.BuildingUIContent || !gm.BuildingUIHolder) {
        return;
    }
    Node& panel = gm.ItemUI->node();
    Node* window = gm.BuildingUIContent->parent();
    const float bottom = -a.canvas.y / 2;
    const float top = a.safe.min.y + kToolbarHeight;
    panel.size = {a.canvas.x, top - bottom};
    panel.setLocalPosition({0, (bottom + top) / 2, 0});
    const float windowWidth =
        a.wide ? 6 * layout::kWideToolbarSlot : std::min(a.safe.size().x - 40, 4 * kToolbarSlotMax);
    window->size = {windowWidth, kToolbarRow};
    window->setAnchoredPosition(
        {a.safe.center().x, top - kToolbarHeight / 2 - panel.localPosition().y});
    gm.BuildingUIContent->size = {windowWidth, 2 * kToolbarRow};
    gm.BuildingUIHolder->size = gm.BuildingUIContent->size;

    // Where one row holds all six there is no second row to slide to.
    gm.BuildingUIContent_secondRow = a.wide ? kContentRest : Vec2{0, 0};
    const bool up = gm.BtnShow2Round && gm.BtnShow2Round->state() == 1;
    gm.world().tweens().killTarget(gm.BuildingUIContent->handle());
    gm.BuildingUIContent->setAnchoredPosition(up ? gm.BuildingUIContent_secondRow : kContentRest);
    for (std::size_t i = 0; i < gm.buildingUIs.size(); ++i) {
        BuildingBase* b = gm.buildingUIs[i];
        if (!b) {
            continue;
        }
        const Vec3 slot{toolbarSlot(i, a.wide, windowWidth), 0};
        if (b->node().parent() == gm.BuildingUIHolder) {
            b->node().setLocalPosition(slot);
        } else {
            // Lifted onto the tutorial's cover: over its slot, where it goes back.
            const Vec2 at = gm.BuildingUIHolder->localToWorld(slot.xy());
            b->node().setWorldPosition({at.x, at.y, b->node().worldPosition().z});
        }
    }
    for (Node* over :
         {gm.tutorial().tutScrollCover, gm.DeleteZone ? &gm.DeleteZone->node() : nullptr}) {
        if (over) {
            over->size = panel.size;
            over->setLocalPosition(over->parent() == &panel ? Vec3{} : panel.localPosition());
        }
    }
}

} // namespace

Vec2 toolbarSlot(std::size_t index, bool wide, float windowWidth) {
    const auto i = static_cast<float>(index);
    if (wide) {
        return {layout::kWideToolbarSlot * (i - 2.5f), -kContentRest.y};
    }
    if (index < 4) {
        return {windowWidth / 4 * (i - 1.5f), -kContentRest.y};
    }
    // The two merges, wider than the rest, share the second row.
    return {std::max(windowWidth / 4, kSecondRowSpacing) * (i - 4.5f), 0};
}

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
    canvasLayout(canvas).add([&gm](const LayoutArea& a) { layoutToolbar(gm, a); });
}

} // namespace glyph

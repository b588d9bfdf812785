// The gameplay screen as buildScene wires it: the level controls along the top, the
// toolbar toggle, the win banner, and presses reaching the controls' callbacks.
#include "scene/LevelScreen.h"
#include "flow/GameManager.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessHooks.h"
#include "platform/services/MemoryTextResources.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Raycast.h"
#include "platform/ui/StateSwitcher.h"
#include "platform/ui/TextLabel.h"
#include "player/UserModel.h"
#include "scene/CanvasLayout.h"
#include "scene/Scene.h"
#include "screens/GUIDialogBase.h"
#include "support/VecPrint.h"

#include "SmallTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace glyph;

namespace {

constexpr double kFrame = 1.0 / 60;

// The pressable controls and where a script finds them.
struct Control {
    const char* name;
    const char* path;
};
constexpr Control kControls[] = {
    {"BtnSetting", "Canvas/GameplayUI/BtnSetting"},
    {"BtnHint", "Canvas/GameplayUI/BtnHint"},
    {"BtnLevel", "Canvas/GameplayUI/BtnLevel"},
    {"BtnShow2Round", "Canvas/GameplayUI/BtnShow2Round"},
    {"BtnUndo", "Canvas/GameplayUI/BtnUndo"},
    {"BtnRedo", "Canvas/GameplayUI/BtnRedo"},
    {"BtnNext", "Canvas/Win/Win_shadow_bottom/BtnNext"}, // last: the banner closes over all
};

class LevelScreenAt : public ::testing::TestWithParam<Vec2> {
protected:
    LevelScreenAt() {
        test::putSmallTables(texts);
        world.log().setSink(nullptr);
        world.services().text = &texts;
        SceneContext context{world, GetParam(), &hooks};
        context.startLevel = 3; // the first level past the tutorials: every control is up
        EXPECT_EQ(buildScene(context), std::nullopt);
        gm = world.find("GameManager")->getComponent<GameManager>();
        canvas = world.find("Canvas");
        world.frame(kFrame); // first frames run, as before any press
    }

    Button* button(const char* path) {
        Node* n = world.find(path);
        return n ? n->getComponent<Button>() : nullptr;
    }
    LevelScreen screen() {
        return {button(kControls[0].path), button(kControls[1].path), button(kControls[2].path),
                button(kControls[3].path), button(kControls[6].path)};
    }
    // Closes the banner, as a win's payoff leaves it.
    void showClosedBanner() {
        const WinBarPlaces at = gm->celebration().barPlaces();
        gm->Win->setActive(true);
        gm->Win_shadow_top->setAnchoredPosition({0, at.topClosed});
        gm->Win_shadow_bottom->setAnchoredPosition({0, at.bottomClosed});
    }
    RaycastHit topHit(Vec2 screenPoint) {
        raycastAll(world.root(), screenPoint, hits);
        return hits.empty() ? RaycastHit{} : hits.front();
    }
    // A press and release on the node's centre, through the world's input.
    void tap(const Node& n) {
        const Vec2 at = n.worldRectCenter();
        world.input().fingerDown(0, at);
        world.frame(kFrame);
        world.input().fingerUp(0, at);
        world.frame(kFrame);
    }

    MemoryTextResources texts;
    World world;
    HeadlessHooks hooks;
    GameManager* gm = nullptr;
    Node* canvas = nullptr;
    std::vector<RaycastHit> hits;
};

// Every control is there under its script name, is the first hit at its centre and stays
// on the screen, whatever the window's width; where the toolbar holds all six in one row
// (a wide window) the toggle is put away, seen nowhere and taking no press.
TEST_P(LevelScreenAt, ControlsArePressableAndOnTheScreen) {
    const Vec2 screenPx = GetParam();
    const bool wide = canvas->size.x >= layout::kWideFrom;
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.name);
        Button* b = button(c.path);
        ASSERT_NE(b, nullptr);
        Node& n = b->node();
        EXPECT_EQ(n.name, c.name);
        if (wide && std::string(c.name) == "BtnShow2Round") {
            const auto* away = n.getComponent<FadeGroup>();
            ASSERT_NE(away, nullptr);
            EXPECT_EQ(away->alpha(), 0);
            EXPECT_NE(topHit(n.worldRectCenter()).node, &n);
            continue;
        }
        const bool next = std::string(c.name) == "BtnNext";
        if (next) {
            showClosedBanner(); // where a win puts it, over everything
        }
        EXPECT_EQ(topHit(n.worldRectCenter()).node, &n);
        const Vec2 lo = n.localToWorld(n.rectMin());
        const Vec2 hi = n.localToWorld(n.rectMin() + n.size);
        EXPECT_GE(lo.x, 0);
        EXPECT_LE(hi.x, screenPx.x);
        EXPECT_GE(lo.y, 0);
        EXPECT_LE(hi.y, screenPx.y);
    }
}

// At rest the banner is off with its bars open beyond the screen's edges. Closed, the top
// bar caps no more than the row of level controls and the bottom bar covers the screen
// from its seam down, the seam no higher than the middle: the machine between them stays
// in sight, and the banner's clear cover takes the presses meant for it.
TEST_P(LevelScreenAt, WinBarsLeaveTheBoardsUpperHalfInSightAndItsPressesOff) {
    const Vec2 screenPx = GetParam();
    const float scale = canvas->getComponent<Canvas>()->scaleFactor();
    ASSERT_NE(gm->Win, nullptr);
    EXPECT_FALSE(gm->Win->activeSelf());
    const float half = canvas->size.y / 2;
    EXPECT_EQ(gm->Win_shadow_top->anchoredPosition(), (Vec2{0, half}));
    EXPECT_EQ(gm->Win_shadow_bottom->anchoredPosition(), (Vec2{0, -half}));
    EXPECT_EQ(gm->Win_shadow_top->parent(), gm->Win);
    EXPECT_EQ(gm->Win_shadow_bottom->parent(), gm->Win);
    const Vec2 centre = screenPx * 0.5f;
    EXPECT_EQ(topHit(centre + Vec2{0, 20}).tag, "GameplayMap");

    // Open and shown, as the payoff begins: nothing of the bars is on the screen.
    gm->Win->setActive(true);
    for (Vec2 p : {Vec2{1, 1}, screenPx - Vec2{1, 1}, centre}) {
        const RaycastHit hit = topHit(p);
        ASSERT_NE(hit.node, nullptr);
        EXPECT_EQ(hit.node->name, "WinCover") << hit.node->path();
    }

    showClosedBanner();
    // The lowest edge of the level's top row.
    float rowBottom = screenPx.y;
    for (const char* path : {"Canvas/GameplayUI/BtnLevel", "Canvas/GameplayUI/BtnSetting",
                             "Canvas/GameplayUI/LevelTitle"}) {
        const Node* n = world.find(path);
        ASSERT_NE(n, nullptr) << path;
        rowBottom = std::min(rowBottom, n->localToWorld(n->rectMin()).y);
    }
    const float capSeam = gm->Win_shadow_top->localToWorld(Vec2{0, 0}).y; // the bar's seam
    EXPECT_GE(capSeam, rowBottom - 0.01f) << "the cap reaches below the controls";
    EXPECT_EQ(topHit(centre + Vec2{0, 20}).node->name, "WinCover");
    EXPECT_EQ(topHit({centre.x, capSeam - 10 * scale}).node->name, "WinCover");
    const Node* above = topHit({1, capSeam + 10 * scale}).node;
    EXPECT_TRUE(above == gm->Win_shadow_top || above->isDescendantOf(gm->Win_shadow_top));
    const float barSeam = gm->Win_shadow_bottom->localToWorld(Vec2{0, 0}).y;
    EXPECT_LE(barSeam, centre.y + 0.01f) << "the bottom bar covers no more than the lower half";
    EXPECT_EQ(topHit({centre.x, barSeam + 10 * scale}).node->name, "WinCover");
    for (Vec2 p : {Vec2{centre.x, barSeam - 10 * scale}, Vec2{1, 1}, Vec2{screenPx.x - 1, 1}}) {
        const Node* below = topHit(p).node;
        EXPECT_TRUE(below == gm->Win_shadow_bottom || below->isDescendantOf(gm->Win_shadow_bottom))
            << p.x << "," << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LevelScreenAt,
                         ::testing::Values(Vec2{540, 960}, Vec2{1600, 960}, Vec2{444, 960}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

class LevelScreenTest : public LevelScreenAt {};

// A press and release on each control runs its callback, once, and no other; the toggle
// asks for the second row from its up look and for the first from its down look.
TEST_P(LevelScreenTest, PressesReachTheirCallbacks) {
    std::vector<std::string> calls;
    LevelControls controls;
    controls.onSetting = [&] { calls.push_back("setting"); };
    controls.onHint = [&] { calls.push_back("hint"); };
    controls.onShowLevel = [&] { calls.push_back("level"); };
    controls.onToggle = [&](bool isUp) { calls.push_back(isUp ? "up" : "down"); };
    controls.onNext = [&] { calls.push_back("next"); };
    wireLevelControls(screen(), controls);
    wireLevelControls(screen(), std::move(controls)); // wiring again replaces, never adds

    const struct {
        const char* path;
        std::vector<std::string> expected;
    } cases[] = {
        {kControls[0].path, {"setting"}},
        {kControls[1].path, {"hint"}},
        {kControls[2].path, {"level"}},
        {kControls[3].path, {"up"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        calls.clear();
        tap(*world.find(c.path));
        EXPECT_EQ(calls, c.expected);
    }
    gm->BtnShow2Round->setState(1); // as the lifecycle leaves it with the second row up
    calls.clear();
    tap(gm->BtnShow2Round->node());
    EXPECT_EQ(calls, std::vector<std::string>{"down"});

    // A press that slides off a control and lifts elsewhere does not click it.
    calls.clear();
    Node& hint = *world.find(kControls[1].path);
    world.input().fingerDown(0, hint.worldRectCenter());
    world.frame(kFrame);
    world.input().fingerUp(0, gm->mapHolder->worldRectCenter());
    world.frame(kFrame);
    EXPECT_TRUE(calls.empty());

    showClosedBanner();
    calls.clear();
    tap(*world.find(kControls[6].path));
    EXPECT_EQ(calls, std::vector<std::string>{"next"});
}

// The scene binds the controls to the game manager: the toggle slides the toolbar on a
// level past the tutorial, and the banner's next control moves on once per won level.
TEST_P(LevelScreenTest, ControlsReachTheGameManager) {
    ASSERT_NE(UserModel::Instance, nullptr);
    UserModel::Instance->userData.CurrentLevel = 4;
    gm->StartGame(false);
    tap(*world.find("Canvas/GameplayUI/BtnShow2Round"));
    EXPECT_EQ(gm->BtnShow2Round->state(), 1);
    tap(*world.find("Canvas/GameplayUI/BtnShow2Round"));
    EXPECT_EQ(gm->BtnShow2Round->state(), 0);

    gm->isWin = true; // as the win banner opens
    showClosedBanner();
    tap(*world.find("Canvas/Win/Win_shadow_bottom/BtnNext"));
    EXPECT_EQ(UserModel::Instance->userData.CurrentLevel, 5);
    EXPECT_FALSE(gm->isWin);
    showClosedBanner(); // a second press while the next level opens
    tap(*world.find("Canvas/Win/Win_shadow_bottom/BtnNext"));
    EXPECT_EQ(UserModel::Instance->userData.CurrentLevel, 5);
}

// The toggle's two looks: the up arrow at rest, the down arrow in state 1.
TEST_P(LevelScreenTest, ToggleShowsItsTwoLooks) {
    ASSERT_NE(gm->BtnShow2Round, nullptr);
    const Image* tab = gm->BtnShow2Round->node().getComponent<Button>()->targetGraphic();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(gm->BtnShow2Round->lookCount(), 2);
    EXPECT_EQ(gm->BtnShow2Round->state(), 0);
    EXPECT_EQ(tab->picture, "UI/ToggleUp");
    gm->BtnShow2Round->setState(1);
    EXPECT_EQ(tab->picture, "UI/ToggleDown");
    gm->BtnShow2Round->setState(0);
    EXPECT_EQ(tab->picture, "UI/ToggleUp");
}

// What the level lifecycle reaches through the game manager, and the drawing order: the
// controls over the map and the toolbar, dragged copies over the controls, the banner
// over everything.
TEST_P(LevelScreenTest, GameManagerHoldsTheScreensParts) {
    ASSERT_NE(gm->Grid, nullptr);
    EXPECT_EQ(gm->Grid->tag, "GameplayMap");
    EXPECT_EQ(gm->Grid->parent(), gm->mapHolder);
    ASSERT_NE(gm->GameplayUI, nullptr);
    EXPECT_EQ(gm->GameplayUI->node().path(), "Canvas/GameplayUI");
    EXPECT_EQ(gm->GameplayUI->alpha(), 1.0f);
    EXPECT_EQ(&gm->BtnShow2Round->node(), world.find(kControls[3].path));
    EXPECT_EQ(gm->Win, world.find("Canvas/Win"));
    EXPECT_EQ(gm->BuildingUIContent_basepos, gm->BuildingUIContent->anchoredPosition());
    for (TextLabel* text : {gm->levelNameText, gm->levelNumberText}) {
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->node().isDescendantOf(&gm->GameplayUI->node()));
        EXPECT_FALSE(text->raycastTarget);
        EXPECT_TRUE(text->drawn());
    }
    EXPECT_NE(gm->levelNameText, gm->levelNumberText);

    const auto order = [&](const char* name) { return world.find(name)->siblingIndex(); };
    EXPECT_LT(order("Canvas/mapHolder"), order("Canvas/GameplayUI"));
    EXPECT_LT(order("Canvas/ItemUI"), order("Canvas/GameplayUI"));
    EXPECT_LT(order("Canvas/GameplayUI"), order("Canvas/DeleteZone"));
    EXPECT_LT(order("Canvas/GameplayUI"), order("Canvas/tempHodler"));
    EXPECT_LT(order("Canvas/tempHodler"), order("Canvas/Win"));
    // The banner is over every part of the level; only the screens' dialogs come after it.
    for (std::size_t i = order("Canvas/Win") + 1; i < canvas->childCount(); ++i) {
        EXPECT_NE(canvas->child(i)->getComponent<GUIDialogBase>(), nullptr)
            << canvas->child(i)->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Reference, LevelScreenTest, ::testing::Values(Vec2{540, 960}),
                         [](const auto&) { return std::string("540x960"); });

} // namespace

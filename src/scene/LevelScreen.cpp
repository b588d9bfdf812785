#include "scene/LevelScreen.h"

#include "flow/GameManager.h"
#include "flow/WinCelebration.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/StateSwitcher.h"
#include "platform/ui/TextLabel.h"
#include "scene/CanvasLayout.h"
#include "scene/MapScene.h"
#include "scene/PictureCard.h"
#include "scene/Widgets.h"
#include "screens/HButton.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

namespace glyph {

namespace {

using namespace levelscreen;

using namespace widgets;

constexpr Color kBarColour = kPaper;

LevelScreen buildControls(GameManager& gm, Node& canvas) {
    // Laid out over the whole canvas: the controls keep to its corners and edges.
    Node* ui = child(canvas, "GameplayUI", canvas.size);
    gm.GameplayUI = ui->addComponent<FadeGroup>();

    // Placed by layoutControls.
    LevelScreen screen;
    screen.level = button(*ui, "BtnLevel", "UI/BtnLevel", kButtonSize, {});
    screen.setting = button(*ui, "BtnSetting", "UI/BtnSetting", kButtonSize, {});
    // The map's top is where a level's results stand, so the other controls keep to the
    // bottom, just above the toolbar: the hint over the toolbar's tab, undo and redo
    // across from it.
    screen.hint = button(*ui, "BtnHint", "UI/BtnHint", kButtonSize, {});
    screen.undo = button(*ui, "BtnUndo", "UI/BtnUndo", kButtonSize, {});
    screen.redo = button(*ui, "BtnRedo", "UI/BtnRedo", kButtonSize, {});
    screen.restart = button(*ui, "BtnRestart", "UI/BtnRestart", kButtonSize, {});
    gm.BtnUndo = screen.undo;
    gm.BtnRedo = screen.redo;
    gm.BtnRestart = screen.restart;

    Node* title = child(*ui, "LevelTitle", kTitleSize, {});
    title->addComponent<Image>("UI/TitlePlate");
    // The row over the name: the level's number on the left, the count so far against the
    // level's par on the right (the map under the plate is the results' and their letters').
    constexpr Color kTopRowColour{kNavy.r, kNavy.g, kNavy.b, 0.7f};
    gm.levelNumberText =
        label(*title, "levelNumberText", {kTitleSize.x - 60, 48}, {0, 36}, 34, kTopRowColour);
    gm.levelNumberText->horizontal = HAlign::Left;
    gm.levelScoreText =
        label(*title, "levelScoreText", {kTitleSize.x - 60, 48}, {0, 36}, 34, kTopRowColour);
    gm.levelScoreText->horizontal = HAlign::Right;
    gm.levelNameText = label(*title, "levelNameText", {kTitleSize.x - 60, 70}, {0, -24}, 52, kNavy);
    gm.levelNameText->font = TextFont::Display;

    // The tab is smaller than a finger: the press lands on a clear target around it. State
    // 0: the toolbar at rest, the arrow offers the second row; state 1: the second row is
    // up, the arrow takes it back down.
    screen.toggle = button(*ui, "BtnShow2Round", "", kToggleTarget, {});
    screen.toggle->node().getComponent<Image>()->color = {1, 1, 1, 0};
    Node* tabNode = child(screen.toggle->node(), "Tab", kToggleSize,
                          {0, (kToggleSize.y - kToggleTarget.y) / 2});
    auto* tab = tabNode->addComponent<Image>("UI/ToggleUp");
    tab->raycastTarget = false;
    screen.toggle->setTargetGraphic(tab);
    // Put away where one toolbar row holds every building.
    screen.toggle->node().addComponent<FadeGroup>();
    auto* looks = screen.toggle->node().addComponent<StateSwitcher>();
    looks->addLook().picture(tab, "UI/ToggleUp");
    looks->addLook().picture(tab, "UI/ToggleDown");
    looks->setState(0);
    gm.BtnShow2Round = looks;
    return screen;
}

Rect around(Vec2 centre, Vec2 size) {
    return {centre - size * 0.5f, centre + size * 0.5f};
}

void place(Node* n, const Rect& r) {
    if (n) {
        n->setAnchoredPosition(r.center());
    }
}

void layoutControls(Node& ui, const LayoutArea& a) {
    ui.size = a.canvas;
    const LevelControlPlaces at = levelControlPlaces(a);
    place(ui.findChild("BtnLevel"), at.level);
    place(ui.findChild("BtnSetting"), at.setting);
    if (Node* title = ui.findChild("LevelTitle")) {
        title->size = at.title.size();
        place(title, at.title);
        for (const auto& text : title->children()) {
            text->size.x = title->size.x - 60;
        }
    }
    Node* toggle = ui.findChild("BtnShow2Round");
    place(toggle, at.toggle);
    if (auto* away = toggle ? toggle->getComponent<FadeGroup>() : nullptr) {
        away->setAlpha(a.wide ? 0.0f : 1.0f);
        away->blocksRaycasts = !a.wide;
        away->interactable = !a.wide;
    }
    place(ui.findChild("BtnHint"), at.hint);
    place(ui.findChild("BtnRestart"), at.restart);
    place(ui.findChild("BtnUndo"), at.undo);
    place(ui.findChild("BtnRedo"), at.redo);
}

// Under a bar, placed from the bar's seam edge.
Node* onSeam(Node& bar, const char* name, Vec2 size, Vec2 at) {
    Node* n = bar.createChild(name);
    n->size = size;
    n->anchor = bar.pivot;
    n->setAnchoredPosition(at);
    return n;
}

// One bar of the banner: a wide body reaching from the seam (its origin) away from the
// middle, edged in navy along the seam.
Node* winBar(Node& win, const char* name, bool top) {
    Node* bar = child(win, name, kWinBarSize);
    bar->pivot = {0.5f, top ? 0.0f : 1.0f};
    bar->addComponent<Image>("", kBarColour);
    bar->addComponent<FadeGroup>(); // with less motion the bars fade in where they close
    Node* seam = onSeam(*bar, "Seam", {kWinBarSize.x, 8}, {0, top ? 4.0f : -4.0f});
    seam->addComponent<Image>("", kNavy)->raycastTarget = false;
    return bar;
}

// A star of the banner: its empty slot, and the gold star the win counts in over it.
Node* winStar(Node& row, const char* name, float size, Vec2 at) {
    Node* slot = child(row, name, {size, size}, at);
    slot->addComponent<Image>("UI/WinStarSlot")->raycastTarget = false;
    Node* gold = child(*slot, "Gold", {size, size});
    gold->addComponent<Image>("UI/WinStar")->raycastTarget = false;
    gold->setActive(false);
    return gold;
}

// Under Next: the picture of the machine, and the line that says where it went.
Button* buildPictureButton(GameManager& gm, Node& canvas, Node& bottom) {
    Node* node = onSeam(bottom, "BtnPicture", kPictureButtonSize, {0, -600});
    node->addComponent<Image>("UI/BtnPicture");
    Button* b = node->addComponent<Button>();
    node->addComponent<HButton>();
    auto* caption = label(*node, "PictureText", {300, 90}, {52, 0}, 44, kNavy);
    LocalizedText::set(*caption, "Save picture");
    TextLabel* line = label(bottom, "WinPictureText", {900, 200}, {0, -790},
                            MachinePicture::kLineFontSize, kNavy);
    line->node().anchor = bottom.pivot;
    line->node().setAnchoredPosition({0, -790});
    line->vertical = VAlign::Top; // from just under the button down, however many lines
    PictureScene scene = buildPictureCard(canvas);
    // Off and under the banner: only the screens' dialogs come after the banner.
    if (Node* stage = scene.card->parent(); stage && gm.Win) {
        stage->setSiblingIndex(gm.Win->siblingIndex());
    }
    scene.bannerLine = line;
    gm.picture().setScene(scene);
    return b;
}

Button* buildWinBanner(GameManager& gm, Node& canvas, Button*& picture) {
    Node* win = child(canvas, "Win", Canvas::kReferenceResolution);
    gm.Win = win;
    // Clear, under the bars: the finished machine shows through it and takes no press.
    child(*win, "WinCover", kWinBarSize)->addComponent<Image>("", Color{1, 1, 1, 0});

    // Open, each bar waits beyond its edge of the screen; closed, the top one caps the row
    // of level controls with the ribbon and the bottom one rises to the middle. Both placed
    // by layoutWinBanner.
    Node* top = winBar(*win, "Win_shadow_top", true);
    gm.Win_shadow_top = top;
    Node* ribbon = onSeam(*top, "WinRibbon", kWinRibbonSize, {});
    ribbon->addComponent<Image>("UI/WinRibbon")->raycastTarget = false;
    auto* done = label(*ribbon, "WinText", {660, 110}, {0, 12}, 70, kNavy);
    LocalizedText::set(*done, "Level complete!");
    done->font = TextFont::Display;

    Node* bottom = winBar(*win, "Win_shadow_bottom", false);
    gm.Win_shadow_bottom = bottom;
    // The stars just under the seam, the middle one larger and higher.
    Node* stars = onSeam(*bottom, "WinStars", {480, 200}, {0, -130});
    gm.winStarNodes = {winStar(*stars, "Star0", 130, {-170, -20}),
                       winStar(*stars, "Star1", 170, {0, 10}),
                       winStar(*stars, "Star2", 130, {170, -20})};
    // The count and par under the stars, centred; at par the line is set flush right
    // against the star, the pair about the centre for a line of usual length.
    gm.winScoreText = label(*bottom, "WinScoreText", {480, 70}, {0, -290}, 48, kNavy);
    gm.winScoreText->node().anchor = bottom->pivot;
    gm.winScoreText->node().setAnchoredPosition({0, -290});
    gm.winParStar = onSeam(*bottom, "WinParStar", {72, 72}, {280, -290});
    gm.winParStar->addComponent<Image>("UI/ParStar")->raycastTarget = false;
    gm.winParStar->setActive(false);
    Node* nextNode = onSeam(*bottom, "BtnNext", kNextSize, {0, -430});
    nextNode->addComponent<Image>("UI/BtnNext");
    Button* next = nextNode->addComponent<Button>();
    nextNode->addComponent<HButton>();
    auto* caption = label(next->node(), "NextText", {240, 100}, {-60, 0}, 64, kNavy);
    LocalizedText::set(*caption, "Next");
    picture = buildPictureButton(gm, canvas, *bottom);

    const WinBarPlaces open = winBarPlaces(Canvas::kReferenceResolution.y);
    top->setAnchoredPosition({0, open.topOpen});
    bottom->setAnchoredPosition({0, open.bottomOpen});
    win->setActive(false); // shown when a level is won
    return next;
}

// The bottom bar's pieces from its seam down: the stars, the count and par, Next and
// "Save picture" (side by side where the safe width holds both, else one over the other)
// and under them the picture's line, once it shows. Returns how far down they reach
// without the line.
float layoutWinColumn(Node& bottom, const LayoutArea& a, float fit) {
    using namespace layout;
    constexpr float kTopPad = 40;       // from the seam to the stars
    constexpr float kStarsHeight = 200; // the middle star's top to the others' feet
    constexpr float kScoreHeight = 72;
    const auto put = [&bottom](const char* name, Vec2 at) {
        if (Node* n = bottom.findChild(name)) {
            n->setAnchoredPosition(at);
        }
    };
    float y = -kTopPad;
    const float stars = kStarsHeight * fit;
    put("WinStars", {0, y - stars / 2});
    y -= stars + kGap;
    put("WinScoreText", {0, y - kScoreHeight / 2});
    put("WinParStar", {280, y - kScoreHeight / 2});
    y -= kScoreHeight + 2 * kGap;
    const float row = kNextSize.x + kGap + kPictureButtonSize.x;
    if (row + 2 * kMargin <= a.safe.size().x) {
        const float high = std::max(kNextSize.y, kPictureButtonSize.y);
        put("BtnNext", {-row / 2 + kNextSize.x / 2, y - high / 2});
        put("BtnPicture", {row / 2 - kPictureButtonSize.x / 2, y - high / 2});
        y -= high + kGap;
    } else {
        put("BtnNext", {0, y - kNextSize.y / 2});
        y -= kNextSize.y + kGap;
        put("BtnPicture", {0, y - kPictureButtonSize.y / 2});
        y -= kPictureButtonSize.y + kGap;
    }
    if (Node* line = bottom.findChild("WinPictureText")) {
        line->size.x = std::max(0.0f, a.safe.size().x - 2 * kMargin);
        line->setAnchoredPosition({0, y - line->size.y / 2}); // its text hangs from the top
    }
    return -(y - kMargin);
}

// What the bar gives the picture's line when it shows: three lines.
constexpr float kWinLineRoom = 3 * MachinePicture::kLineFontSize * 1.25f;

// The banner about the safe area's middle; closed, the cap reaches from the screen's top
// down to the foot of the level's top row and the bottom bar up to just above its pieces,
// the safe area's middle at most: the rest of the screen shows the finished machine. The
// ribbon fills the cap below the insets, the stars narrowed to the safe width.
void layoutWinBanner(Node& win, WinCelebration& celebration, const LayoutArea& a) {
    win.size = a.canvas;
    const Vec2 middle = a.safe.center();
    win.setLocalPosition(Vec3{middle, 0});
    const LevelControlPlaces row = levelControlPlaces(a);
    const float rowFoot = std::min({row.level.min.y, row.setting.min.y, row.title.min.y});
    const float fit = std::min(1.0f, (a.safe.size().x - 2 * layout::kMargin) / kWinRibbonSize.x);
    float column = a.safe.size().y / 2;
    if (Node* bottom = win.findChild("Win_shadow_bottom")) {
        if (Node* stars = bottom->findChild("WinStars")) {
            stars->setLocalScale({fit, fit, 1});
        }
        column = layoutWinColumn(*bottom, a, fit);
    }
    WinBarPlaces at;
    at.topOpen = a.canvas.y / 2 - middle.y;
    at.topClosed = rowFoot - middle.y;
    at.bottomOpen = -a.canvas.y / 2 - middle.y;
    at.bottomClosed = std::min(0.0f, a.safe.min.y + column - middle.y);
    at.bottomClosedWithLine = std::min(0.0f, a.safe.min.y + column + kWinLineRoom - middle.y);
    celebration.setBarPlaces(at);

    const float cap = a.safe.max.y - rowFoot;
    if (Node* top = win.findChild("Win_shadow_top")) {
        if (Node* ribbon = top->findChild("WinRibbon")) {
            const float s = std::min(fit, cap / kWinRibbonSize.y);
            ribbon->setLocalScale({s, s, 1});
            ribbon->setAnchoredPosition({0, cap / 2});
        }
    }
}

} // namespace

// The top row in the safe area's top corners with the title between; the rest just above
// the toolbar (portrait) or in the toolbar's band beside its one row (wide).
LevelControlPlaces levelControlPlaces(const LayoutArea& a) {
    using namespace layout;
    const Vec2 target{kTarget, kTarget};
    const float half = kTarget / 2;
    const float topY = a.safe.max.y - kMargin - half;
    const float leftX = a.safe.min.x + kMargin + half;
    const float rightX = a.safe.max.x - kMargin - half;
    LevelControlPlaces at;
    at.level = around({leftX, topY}, target);
    at.setting = around({rightX, topY}, target);
    const float room = std::max(0.0f, a.safe.size().x - 2 * (kMargin + kTarget + kGap));
    at.title = around({a.safe.center().x, topY}, {std::min(kTitleSize.x, room), kTitleSize.y});

    const float toolbarTop = a.safe.min.y + mapscene::kToolbarHeight;
    // The tab's column: the hint stands on the tab, the tab's foot in the toolbar.
    const float column = a.safe.max.x - kMargin - kToggleTarget.x / 2;
    const float tabY = toolbarTop - kToggleFoot + kToggleTarget.y / 2;
    at.toggle = around({column, tabY}, kToggleTarget);
    Vec2 hint{column, tabY + kToggleTarget.y / 2 + kGap + half};
    Vec2 undo{leftX, toolbarTop + kGap + half};
    if (a.wide) {
        const float band = a.safe.min.y + mapscene::kToolbarHeight / 2;
        hint = {rightX, band};
        undo = {leftX, band};
    }
    at.hint = around(hint, target);
    at.restart = around({hint.x - kTarget - kGap, hint.y}, target);
    at.undo = around(undo, target);
    at.redo = around({undo.x + kTarget + kGap, undo.y}, target);
    return at;
}

LevelScreen buildLevelScreen(GameManager& gm, Node& canvas) {
    LevelScreen screen = buildControls(gm, canvas);
    // Over the toolbar, under the delete zone and the dragged copies.
    if (Node* zone = canvas.findChild("DeleteZone")) {
        gm.GameplayUI->node().setSiblingIndex(zone->siblingIndex());
    }
    screen.next = buildWinBanner(gm, canvas, screen.picture);
    Node* ui = &gm.GameplayUI->node();
    Node* win = gm.Win;
    WinCelebration* celebration = &gm.celebration();
    canvasLayout(canvas).add([ui, win, celebration](const LayoutArea& a) {
        layoutControls(*ui, a);
        layoutWinBanner(*win, *celebration, a);
    });
    return screen;
}

void wireLevelControls(const LevelScreen& screen, LevelControls controls) {
    const auto bind = [](Button* b, std::function<void()> fn) {
        if (!b) {
            return;
        }
        b->clearListeners();
        b->addListener([fn = std::move(fn)] {
            if (fn) {
                fn();
            }
        });
    };
    bind(screen.setting, std::move(controls.onSetting));
    bind(screen.hint, std::move(controls.onHint));
    bind(screen.level, std::move(controls.onShowLevel));
    bind(screen.next, std::move(controls.onNext));
    bind(screen.undo, std::move(controls.onUndo));
    bind(screen.redo, std::move(controls.onRedo));
    bind(screen.restart, std::move(controls.onRestart));
    bind(screen.picture, std::move(controls.onPicture));
    if (Button* toggle = screen.toggle) {
        toggle->clearListeners();
        auto* looks = toggle->node().getComponent<StateSwitcher>();
        toggle->addListener([looks, fn = std::move(controls.onToggle)] {
            if (fn) {
                fn(looks->state() == 0); // the up look asks for the second row
            }
        });
    }
}

} // namespace glyph

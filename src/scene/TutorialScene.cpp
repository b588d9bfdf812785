#include "scene/TutorialScene.h"

#include "flow/GameManager.h"
#include "platform/core/Node.h"
#include "platform/headless/HeadlessHooks.h"
#include "platform/ui/Button.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "rules/BuildingBase.h"
#include "scene/CanvasLayout.h"
#include "scene/LevelScreen.h"
#include "scene/MapScene.h"
#include "scene/Widgets.h"
#include "screens/TutorialArrowAnim.h"
#include "screens/TutorialUI.h"
#include "screens/UIManager.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace glyph {

namespace {

using namespace widgets;

constexpr Vec2 kHandSize{90, 120};
constexpr float kHandGap = 8;         // between the fingertip and what it points at
constexpr float kCaptionHeight = 140; // one or two lines
constexpr float kCaptionWidth = 820;  // within the narrowest window
constexpr float kCaptionFont = 34;
constexpr float kToolbarCaptionAbove = 140; // the caption's middle over the toolbar's top
constexpr Vec2 kMapCaptionAt{0, -170};      // under the tutorials' supplies, in map units
// The map is shown larger than the canvas (its resting scale is the record's): its
// captions are smaller to fit the same window.
constexpr float kMapCaptionWidth = 560;
constexpr float kMapCaptionHeight = 110;
constexpr float kMapCaptionFont = 26;
constexpr Vec2 kPageSize{840, 720};

// A hand whose fingertip points down at `tip`, bobbing while its hint is shown.
void pointer(Node& hint, Vec2 tip) {
    Node* hand = child(hint, "Pointer", kHandSize, {tip.x, tip.y + kHandGap + kHandSize.y / 2});
    hand->addComponent<Image>("Tutorial/Arrow")->raycastTarget = false;
    hand->addComponent<TutorialArrowAnim>();
}

void caption(Node& hint, Vec2 at, const char* text, bool onMap) {
    const Vec2 size =
        onMap ? Vec2{kMapCaptionWidth, kMapCaptionHeight} : Vec2{kCaptionWidth, kCaptionHeight};
    Node* plate = child(hint, "Caption", size, at);
    plate->addComponent<Image>("Tutorial/Caption")->raycastTarget = false;
    label(*plate, "CaptionText", size - Vec2{50, 24}, {}, onMap ? kMapCaptionFont : kCaptionFont,
          kNavy)
        ->text = text;
}

// A hint object, switched off until its step shows it. Hints take no presses.
Node* hint(Node& layer, std::vector<Node*>& list, const char* prefix) {
    const std::string name = std::string(prefix) + "_" + std::to_string(list.size());
    Node* n = child(layer, name.c_str(), {});
    n->setActive(false);
    list.push_back(n);
    return n;
}

// Where toolbar building `index` stands on the canvas (with the toolbar content at
// `contentAt`, when given): the top of it, where a fingertip goes.
Vec2 toolTop(GameManager& gm, Node& canvas, std::size_t index, const Vec2* contentAt = nullptr) {
    if (index >= gm.buildingUIs.size() || !gm.buildingUIs[index]) {
        return {};
    }
    Node& tool = gm.buildingUIs[index]->node();
    Vec2 was;
    if (contentAt && gm.BuildingUIContent) {
        was = gm.BuildingUIContent->anchoredPosition();
        gm.BuildingUIContent->setAnchoredPosition(*contentAt);
    }
    const Vec3 w = tool.worldPosition();
    const Vec2 c = canvas.worldToLocal({w.x, w.y});
    if (contentAt && gm.BuildingUIContent) {
        gm.BuildingUIContent->setAnchoredPosition(was);
    }
    return {c.x, c.y + tool.size.y * tool.localScale().y / 2};
}

// A hint on the canvas that points at a toolbar building: the hand over that building, the
// caption just above the toolbar, wherever the screen puts them.
struct ToolHint {
    Node* hint;
    std::size_t tool;
    bool secondRow; // the building is taken from the toolbar's second row
};

void layoutHints(GameManager& gm, Node& canvas, const std::vector<ToolHint>& hints,
                 const LayoutArea& a) {
    using namespace layout;
    const float toolbarTop = a.safe.min.y + mapscene::kToolbarHeight;
    for (const ToolHint& h : hints) {
        if (Node* hand = h.hint->findChild("Pointer")) {
            const Vec2 tip = toolTop(gm, canvas, h.tool,
                                     h.secondRow ? &gm.BuildingUIContent_secondRow : nullptr);
            const Vec3 rest{tip.x, tip.y + kHandGap + kHandSize.y / 2, 0};
            if (auto* bob = hand->getComponent<TutorialArrowAnim>()) {
                bob->moveTo(rest);
            } else {
                hand->setLocalPosition(rest);
            }
        }
        if (Node* plate = h.hint->findChild("Caption")) {
            // Clear of the tab's column, which stands above the toolbar on its right.
            const float left = a.safe.min.x + kMargin;
            const float right = a.wide
                                    ? a.safe.max.x - kMargin
                                    : a.safe.max.x - kMargin - levelscreen::kToggleTarget.x - kGap;
            const float width = std::min(kCaptionWidth, right - left);
            const float x = a.wide ? a.safe.center().x : (left + right) / 2;
            plate->size.x = width;
            plate->setAnchoredPosition({x, toolbarTop + kToolbarCaptionAbove});
            if (Node* text = plate->findChild("CaptionText")) {
                text->size.x = plate->size.x - 50;
            }
        }
    }
    if (gm.BtnHelp) {
        // Under the level-list button.
        const float half = kTarget / 2;
        gm.BtnHelp->setAnchoredPosition(
            {a.safe.min.x + kMargin + half, a.safe.max.y - kMargin - half - kTarget - kGap});
    }
}

void buildHints(GameManager& gm, Node& canvas) {
    // Over the map's buildings (and with the map when it moves) ...
    Node* onMap = child(*gm.mapHolder, "tutorialHints", {});
    // ... and over the toolbar and the controls, under the delete zone and dragged copies.
    Node* onCanvas = child(canvas, "TutorialHints", {});
    if (Node* zone = canvas.findChild("DeleteZone")) {
        onCanvas->setSiblingIndex(zone->siblingIndex());
    }
    const Vec2 toolbarCaption{}; // placed by layoutHints, as the hands are
    std::vector<ToolHint> toolHints;

    // Level 0: the supply onto its spot, then the player's own link.
    Node* h = hint(*onCanvas, gm.Tutorial_1, "Tutorial_1");
    pointer(*h, {});
    caption(*h, toolbarCaption, "Drag the supply building\nonto the map", false);
    toolHints.push_back({h, 0, false});
    h = hint(*onMap, gm.Tutorial_1, "Tutorial_1");
    pointer(*h, {0, 0});
    caption(*h, kMapCaptionAt, "Drop it anywhere:\nit lands on this spot", true);
    h = hint(*onMap, gm.Tutorial_1, "Tutorial_1");
    pointer(*h, {0, 10}); // the supply's output port
    caption(*h, kMapCaptionAt, "Link the supply to the result:\ndrag from its output to the result",
            true);

    // Level 1: the flip, then the merge; the game links both.
    h = hint(*onCanvas, gm.Tutorial_2, "Tutorial_2");
    pointer(*h, {});
    caption(*h, toolbarCaption, "Drag the flip building\nonto the map", false);
    toolHints.push_back({h, 2, false});
    h = hint(*onMap, gm.Tutorial_2, "Tutorial_2");
    pointer(*h, {-125, 200});
    caption(*h, kMapCaptionAt, "It lands here,\nlinked from the left supply", true);
    h = hint(*onCanvas, gm.Tutorial_2, "Tutorial_2");
    pointer(*h, {});
    caption(*h, toolbarCaption, "Now drag the merge building\nonto the map", false);
    toolHints.push_back({h, 4, true});
    h = hint(*onMap, gm.Tutorial_2, "Tutorial_2");
    pointer(*h, {115, 335}); // beside the result standing above the merge's spot
    caption(*h, kMapCaptionAt, "It lands here and joins both\nlines; then link it to the result",
            true);

    // Level 2: the curve.
    h = hint(*onCanvas, gm.Tutorial_3, "Tutorial_3");
    pointer(*h, {});
    caption(*h, toolbarCaption, "Drag the curve building\nonto the map", false);
    toolHints.push_back({h, 1, false});
    h = hint(*onMap, gm.Tutorial_3, "Tutorial_3");
    pointer(*h, {25, 250});
    caption(*h, kMapCaptionAt, "It lands here, linked from the\nsupply; then link it to the result",
            true);

    // Under the level-list button, across from the hint; it stays when the level's
    // controls are hidden (level 0).
    using namespace levelscreen;
    Button* help = button(*onCanvas, "BtnHelp", "Tutorial/BtnHelp", kButtonSize, {});
    gm.BtnHelp = &help->node();
    help->addListener([gmp = &gm] {
        UIManager* ui = UIManager::Instance;
        const int page = tutorialPage(gmp->currentLevel(), gmp->TutorialStep);
        if (ui && page >= 0) {
            ui->ShowTutorialUI(page);
        }
    });
    gm.BtnHelp->setActive(false);
    canvasLayout(canvas).add([&gm, &canvas, toolHints = std::move(toolHints)](const LayoutArea& a) {
        layoutHints(gm, canvas, toolHints, a);
    });
}

struct Page {
    const char* title;
    const char* text;
};

constexpr std::array<Page, 7> kPages{{
    {"Your first building", "Drag the supply building from the toolbar\nonto the map. Drop it "
                            "anywhere:\nit moves to the spot marked\nfor it."},
    {"Link it up", "Drag from the supply's output, the port\non its top, to the result "
                   "building.\nThe level is won when the result\ngets the letter it shows."},
    {"Turn a letter", "Drag the flip building onto the map.\nIt lands on its spot, linked\nfrom "
                      "the left supply. A flip turns\nthe letter that reaches it."},
    {"Join two letters", "Drag the merge building onto the map.\nIt lands on its spot; the "
                         "flip and\nthe right supply are linked into it."},
    {"Finish the line", "Link the merge's output to the result.\nNot the letter it shows? "
                        "Tap the flip\nto turn the letter the other way."},
    {"Bend a letter", "Drag the curve building onto the map.\nIt lands on its spot, linked\nfrom "
                      "the supply, and bends its letter."},
    {"Finish the line", "Link the curve's output to the result:\ndrag from the port on its "
                        "top to\nthe result building."},
}};

void buildDialog(UIManager& ui, Node& canvas) {
    Node* n = child(canvas, "TutorialUI", canvas.size);
    auto* dialog = n->addComponent<TutorialUI>();
    dialog->fadeNode = n->addComponent<FadeGroup>();
    // A tap anywhere closes the help.
    Button* shade = button(*n, "TutorialShade", "", kAnyWindow, {});
    shade->node().getComponent<Image>()->color = {kNavy.r, kNavy.g, kNavy.b, 0.6f};
    shade->addListener([] {
        if (UIManager* m = UIManager::Instance) {
            m->HideTutorialUI();
        }
    });
    Node* panel = child(*n, "Panel", kPageSize);
    panel->addComponent<Image>("Tutorial/Page");
    dialog->scaleNote = panel;
    for (const Page& p : kPages) {
        Node* page = child(*panel, "Page", kPageSize);
        label(*page, "Title", {kPageSize.x - 80, 100}, {0, kPageSize.y / 2 - 64}, 54, kNavy)->text =
            p.title;
        label(*page, "Text", {kPageSize.x - 80, 380}, {0, 40}, 34, kNavy)->text = p.text;
        page->setActive(false);
        dialog->tuts.push_back(page);
    }
    Button* ok =
        button(*panel, "BtnGotIt", "Tutorial/BtnGotIt", {360, 144}, {0, -kPageSize.y / 2 + 100});
    label(ok->node(), "GotItText", {300, 100}, {}, 52, kNavy)->text = "Got it";
    ok->addListener([] {
        if (UIManager* m = UIManager::Instance) {
            m->HideTutorialUI();
        }
    });
    canvasLayout(canvas).add([n, panel](const LayoutArea& a) {
        n->size = a.canvas;
        panel->setLocalPosition(Vec3{a.safe.center(), 0});
    });
    n->setActive(false);
    ui.tutorialUI = dialog;
}

} // namespace

int tutorialPage(int level, int step) {
    switch (level) {
    case 0:
        return step == 0 ? 0 : 1;
    case 1:
        return step == 0 ? 2 : step == 1 ? 3 : 4;
    case 2:
        return step == 0 ? 5 : 6;
    default:
        return -1;
    }
}

void buildTutorialScene(GameManager& gm, UIManager& ui, Node& canvas) {
    buildHints(gm, canvas);
    buildDialog(ui, canvas);
}

nlohmann::json tutorialDump(const GameManager& gm) {
    nlohmann::json hints = nlohmann::json::array();
    for (const std::vector<Node*>* list : {&gm.Tutorial_1, &gm.Tutorial_2, &gm.Tutorial_3}) {
        for (const Node* n : *list) {
            if (n && n->activeSelf()) {
                hints.push_back(n->name);
            }
        }
    }
    return {{"step", gm.TutorialStep}, {"hints", std::move(hints)}};
}

void registerTutorialHooks(HeadlessHooks& hooks, const GameManager& gm) {
    DumpRegistry::Contributor screens;
    for (const auto& [name, contributor] : hooks.dump.entries()) {
        if (name == "ui") {
            screens = contributor;
        }
    }
    hooks.dump.add("ui", [screens = std::move(screens), &gm](nlohmann::json& out) {
        if (screens) {
            screens(out);
        }
        out["tutorial"] = tutorialDump(gm);
    });
}

} // namespace glyph

#include "scene/TutorialScene.h"

#include "flow/GameManager.h"
#include "flow/TutorialLessons.h"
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
#include <cstddef>
#include <string>
#include <string_view>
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

void caption(Node& hint, Vec2 at, std::string_view text, bool onMap) {
    const Vec2 size =
        onMap ? Vec2{kMapCaptionWidth, kMapCaptionHeight} : Vec2{kCaptionWidth, kCaptionHeight};
    Node* plate = child(hint, "Caption", size, at);
    plate->addComponent<Image>("Tutorial/Caption")->raycastTarget = false;
    label(*plate, "CaptionText", size - Vec2{50, 24}, {}, onMap ? kMapCaptionFont : kCaptionFont,
          kNavy)
        ->text = std::string(text);
}

// A hint object, switched off until its step shows it. Hints take no presses.
Node* hint(Node& layer, std::vector<Node*>& list, const std::string& prefix) {
    const std::string name = prefix + "_" + std::to_string(list.size());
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
    if (Node* help = gm.tutorial().BtnHelp) {
        // Under the level-list button.
        const float half = kTarget / 2;
        help->setAnchoredPosition(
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

    Tutorial& tutorial = gm.tutorial();
    std::vector<Node*>* lists[] = {&tutorial.Tutorial_1, &tutorial.Tutorial_2,
                                   &tutorial.Tutorial_3};
    for (int level = 0; level < kGuidedLevels; ++level) {
        const TutorialLesson& lesson = *tutorialLesson(level);
        std::vector<Node*>& list = *lists[level];
        const std::string prefix = "Tutorial_" + std::to_string(level + 1);
        for (const LessonHint& h : lesson.hints) {
            const LessonStep& step = lesson.steps[static_cast<std::size_t>(h.step)];
            Node* n = hint(h.onToolbar ? *onCanvas : *onMap, list, prefix);
            if (h.onToolbar) {
                pointer(*n, {});
                toolHints.push_back({n, static_cast<std::size_t>(step.tool), step.secondRow});
            } else {
                pointer(*n, h.tip);
            }
            caption(*n, h.onToolbar ? toolbarCaption : kMapCaptionAt, h.caption, !h.onToolbar);
        }
    }

    // Under the level-list button, across from the hint; it stays when the level's
    // controls are hidden (level 0).
    using namespace levelscreen;
    Button* help = button(*onCanvas, "BtnHelp", "Tutorial/BtnHelp", kButtonSize, {});
    tutorial.BtnHelp = &help->node();
    help->addListener([gmp = &gm] {
        UIManager* ui = UIManager::Instance;
        const int page = tutorialPage(gmp->currentLevel(), gmp->tutorial().TutorialStep);
        if (ui && page >= 0) {
            ui->ShowTutorialUI(page);
        }
    });
    tutorial.BtnHelp->setActive(false);
    canvasLayout(canvas).add([&gm, &canvas, toolHints = std::move(toolHints)](const LayoutArea& a) {
        layoutHints(gm, canvas, toolHints, a);
    });
}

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
    // The lessons' pages in a row, as `tutorialPage` counts them.
    for (int level = 0; level < kGuidedLevels; ++level) {
        for (const LessonPage& p : tutorialLesson(level)->pages) {
            Node* page = child(*panel, "Page", kPageSize);
            label(*page, "Title", {kPageSize.x - 80, 100}, {0, kPageSize.y / 2 - 64}, 54, kNavy)
                ->text = p.title;
            label(*page, "Text", {kPageSize.x - 80, 380}, {0, 40}, 34, kNavy)->text = p.text;
            page->setActive(false);
            dialog->tuts.push_back(page);
        }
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

void buildTutorialScene(GameManager& gm, UIManager& ui, Node& canvas) {
    buildHints(gm, canvas);
    buildDialog(ui, canvas);
}

nlohmann::json tutorialDump(const GameManager& gm) {
    nlohmann::json hints = nlohmann::json::array();
    const Tutorial& tutorial = gm.tutorial();
    for (const std::vector<Node*>* list :
         {&tutorial.Tutorial_1, &tutorial.Tutorial_2, &tutorial.Tutorial_3}) {
        for (const Node* n : *list) {
            if (n && n->activeSelf()) {
                hints.push_back(n->name);
            }
        }
    }
    return {{"step", tutorial.TutorialStep}, {"hints", std::move(hints)}};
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

#include "scene/TutorialScene.h"

#include "flow/GameManager.h"
#include "flow/TutorialLessons.h"
#include "platform/core/Node.h"
#include "platform/headless/HeadlessHooks.h"
#include "platform/ui/Button.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/TextLabel.h"
#include "rules/BuildingBase.h"
#include "scene/BuildingTemplates.h"
#include "scene/CanvasLayout.h"
#include "scene/LevelScreen.h"
#include "scene/MapScene.h"
#include "scene/TutorialCaptions.h"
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
constexpr float kHandGap = 8;          // between the fingertip and what it points at
constexpr Vec2 kCaptionSize{820, 120}; // two lines; narrowed to a narrower window
constexpr float kCaptionFont = 34;
constexpr Vec2 kPageSize{840, 720};
constexpr float kHeader = 0.17f;      // of a page's height, its plate's title band
constexpr Vec2 kPageButton{360, 144}; // a touch target high
constexpr float kSideButtonX = 200;   // a page's two buttons, either side of its middle
// The reference of the buildings: a row per kind, its picture beside its rule.
constexpr float kRowHeight = 112;
constexpr Vec2 kRowIcon{88, 88};
constexpr float kReferenceFont = 30;
constexpr float kGesturesHeight = 230;
constexpr std::string_view kMirrorPicture = "Building/MirrorV";

// A hand whose fingertip points down at `tip`, bobbing while its hint is shown.
Node* pointer(Node& hint, Vec2 tip) {
    Node* hand = child(hint, "Pointer", kHandSize, {tip.x, tip.y + kHandGap + kHandSize.y / 2});
    hand->addComponent<Image>("Tutorial/Arrow")->raycastTarget = false;
    hand->addComponent<TutorialArrowAnim>();
    return hand;
}

// A caption plate on the captions' layer, named after its hint; the layer lays it out.
TutorialCaptions::Entry caption(Node& layer, const std::string& hintName, std::string_view text) {
    const std::string name = "Caption" + hintName.substr(hintName.find('_'));
    Node* plate = child(layer, name.c_str(), kCaptionSize);
    plate->addComponent<Image>("Tutorial/Caption")->raycastTarget = false;
    TextLabel* words =
        label(*plate, "CaptionText", kCaptionSize - Vec2{50, 24}, {}, kCaptionFont, kNavy);
    LocalizedText::set(*words, std::string(text));
    plate->setActive(false);
    TutorialCaptions::Entry e;
    e.caption = plate;
    e.text = &words->node();
    e.plateHeight = plate->size.y;
    e.textHeight = words->node().size.y;
    return e;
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

// A hint on the canvas that points at a toolbar building: the hand over that building,
// wherever the screen puts it (the captions' layer stacks the captions clear of it).
struct ToolHint {
    Node* hint;
    std::size_t tool;
    bool secondRow; // the building is taken from the toolbar's second row
};

void layoutHints(GameManager& gm, Node& canvas, const std::vector<ToolHint>& hints,
                 TutorialCaptions* captions, const LayoutArea& a) {
    using namespace layout;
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
    }
    if (captions) {
        // Portrait: clear of the tab's column, which stands above the toolbar on its right.
        // Landscape: at the left, beside the map's middle where the lessons' buildings are.
        const float left = a.safe.min.x + kMargin;
        const float right = a.wide ? std::min(left + kCaptionSize.x, a.safe.max.x - kMargin)
                                   : a.safe.max.x - kMargin - levelscreen::kToggleTarget.x - kGap;
        captions->column = {{left, a.safe.min.y + kMargin}, {right, a.safe.max.y - kMargin}};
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
    // The captions over both, still on the canvas while the map moves.
    Node* captionLayer = child(canvas, "TutorialCaptions", {});
    captionLayer->setSiblingIndex(onCanvas->siblingIndex() + 1);
    auto* captions = captionLayer->addComponent<TutorialCaptions>();
    captions->game = &gm;
    gm.arrangeCaptions = [captions] { captions->arrange(); };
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
            TutorialCaptions::Entry e = caption(*captionLayer, n->name, h.caption);
            e.hint = n;
            // A toolbar hand is placed by layoutHints, wherever the screen puts the toolbar.
            e.pointer = pointer(*n, h.onToolbar ? Vec2{} : h.tip);
            if (h.onToolbar) {
                toolHints.push_back({n, static_cast<std::size_t>(step.tool), step.secondRow});
            }
            e.level = level;
            e.step = h.step;
            e.onToolbar = h.onToolbar;
            e.whileHeld = h.whileHeld;
            captions->entries.push_back(e);
        }
    }
    // The toolbar and the controls over it stay clear of the captions.
    if (gm.ItemUI) {
        captions->keepClear.push_back(&gm.ItemUI->node());
    }
    if (gm.GameplayUI) {
        for (const auto& control : gm.GameplayUI->node().children()) {
            if (control->getComponent<Button>()) {
                captions->keepClear.push_back(control.get());
            }
        }
    }

    // Under the level-list button, across from the hint; it stays when the level's
    // controls are hidden (level 0).
    using namespace levelscreen;
    Button* help = button(*onCanvas, "BtnHelp", "Tutorial/BtnHelp", kButtonSize, {});
    tutorial.BtnHelp = &help->node();
    captions->keepClear.push_back(tutorial.BtnHelp);
    help->addListener([gmp = &gm] {
        UIManager* ui = UIManager::Instance;
        const int page = tutorialPage(gmp->currentLevel(), gmp->tutorial().TutorialStep);
        if (ui && page >= 0) {
            ui->ShowTutorialUI(page);
        }
    });
    tutorial.BtnHelp->setActive(false);
    canvasLayout(canvas).add(
        [&gm, &canvas, captions, toolHints = std::move(toolHints)](const LayoutArea& a) {
            layoutHints(gm, canvas, toolHints, captions, a);
            captions->arrange();
        });
}

// A page of the help: its plate, its title and the button that closes it.
Node* page(Node& panel, const char* name, Vec2 size, std::string_view title) {
    Node* p = child(panel, name, size);
    p->addComponent<Image>("Tutorial/Page");
    TextLabel* heading =
        label(*p, "Title", {size.x - 80, 100}, {0, size.y / 2 - kHeader * size.y / 2}, 54, kNavy);
    LocalizedText::set(*heading, std::string(title));
    heading->font = TextFont::Display;
    Button* ok = button(*p, "BtnGotIt", "Tutorial/BtnGotIt", kPageButton, {0, -size.y / 2 + 100});
    LocalizedText::set(*label(ok->node(), "GotItText", {300, 100}, {}, 52, kNavy), "Got it");
    ok->addListener([] {
        if (UIManager* m = UIManager::Instance) {
            m->HideTutorialUI();
        }
    });
    p->setActive(false);
    return p;
}

// The reference: each building kind's picture beside its rule, then the gestures.
Node* referencePage(Node& panel) {
    const HelpReference& ref = helpReference();
    const float rows = static_cast<float>(ref.kinds.size()) * kRowHeight;
    // The plate's header band grows with it.
    const Vec2 size{kPageSize.x, (rows + kGesturesHeight + 220) / (1 - kHeader)};
    Node* p = page(panel, "Reference", size, ref.title);
    float y = size.y / 2 - kHeader * size.y - 20 - kRowHeight / 2;
    for (const ReferenceKind& kind : ref.kinds) {
        const BuildingShape* shape = findBuildingShape(kind.building);
        Node* row = child(*p, "Kind", {size.x - 80, kRowHeight}, {0, y});
        if (shape) {
            // The picture at the building's own proportions, within the icon's square; the
            // mirror's body is its state's picture.
            const float s = std::min(kRowIcon.x / shape->size.x, kRowIcon.y / shape->size.y);
            Node* icon = child(*row, "Icon", shape->size * s, {-(size.x - 80) / 2 + 60, 0});
            const std::string picture =
                shape->picture.empty() ? std::string(kMirrorPicture) : std::string(shape->picture);
            icon->addComponent<Image>(picture)->raycastTarget = false;
        }
        TextLabel* text =
            label(*row, "Rule", {size.x - 240, kRowHeight}, {70, 0}, kReferenceFont, kNavy);
        LocalizedText::set(*text, std::string(kind.text));
        text->horizontal = HAlign::Left;
        y -= kRowHeight;
    }
    LocalizedText::set(*label(*p, "Gestures", {size.x - 80, kGesturesHeight},
                              {0, y + kRowHeight / 2 - 20 - kGesturesHeight / 2}, kReferenceFont,
                              kNavy),
                       std::string(ref.gestures));
    return p;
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
    dialog->scaleNote = panel;
    // The lessons' pages in a row, then the reference, as `tutorialPage` counts them.
    Node* reference = referencePage(*panel);
    for (int level = 0; level < kGuidedLevels; ++level) {
        for (const LessonPage& p : tutorialLesson(level)->pages) {
            const std::string name = "Page_" + std::to_string(dialog->tuts.size());
            Node* at = page(*panel, name.c_str(), kPageSize, p.title);
            LocalizedText::set(*label(*at, "Text", {kPageSize.x - 80, 380}, {0, 40}, 34, kNavy),
                               std::string(p.text));
            // A lesson's page leads on to the reference, beside its own Got it.
            Node* ok = at->findChild("BtnGotIt");
            ok->setLocalPosition(ok->localPosition() + Vec3{kSideButtonX, 0, 0});
            Button* more = button(*at, "BtnBuildings", "Tutorial/BtnBuildings", kPageButton,
                                  {-kSideButtonX, -kPageSize.y / 2 + 100});
            LocalizedText::set(
                *label(more->node(), "BuildingsText", kPageButton - Vec2{60, 30}, {}, 44, kNavy),
                "Buildings");
            more->addListener([at, reference] {
                at->setActive(false);
                reference->setActive(true);
            });
            dialog->tuts.push_back(at);
        }
    }
    dialog->tuts.push_back(reference); // after the lessons' pages, as `tutorialPage` counts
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

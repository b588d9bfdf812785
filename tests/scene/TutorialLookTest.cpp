// The tutorial as a player sees it: its guides drawn as ghosts, never as placed buildings;
// its captions one at a time in the order the player needs them, clear of the toolbar and
// the controls on every window shape; and the help, with its reference of the buildings,
// a press away on every level.
#include "flow/TutorialLessons.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/TextLabel.h"
#include "rules/BuildingBase.h"
#include "screens/TutorialUI.h"
#include "screens/UIManager.h"
#include "support/HeadlessScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace glyph;
using nlohmann::json;
using test::HeadlessScene;

struct Rect {
    float left, bottom, right, top;
};

// `n`'s rectangle on the screen, in pixels.
Rect onScreen(const Node& n) {
    const Vec2 lo = n.rectMin();
    Rect r{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Vec2 c : {lo, lo + Vec2{n.size.x, 0}, lo + Vec2{0, n.size.y}, lo + n.size}) {
        const Vec2 p = n.localToWorld(c);
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.bottom = std::min(r.bottom, p.y);
        r.top = std::max(r.top, p.y);
    }
    return r;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

std::string str(const Rect& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.bottom) + " .. " +
           std::to_string(r.right) + ", " + std::to_string(r.top) + "]";
}

// The captions shown, top to bottom, as the dump has them.
std::vector<std::string> captionsShown(HeadlessBackend& b) {
    const json d = b.dump();
    std::vector<std::pair<float, std::string>> shown;
    for (const json& root : d["nodes"]) {
        if (root["name"] != "Canvas") {
            continue;
        }
        for (const json& layer : root["children"]) {
            if (layer["name"] == "TutorialCaptions") {
                for (const json& c : layer["children"]) {
                    shown.emplace_back(-c["position"][1].get<float>(), c["name"]);
                }
            }
        }
    }
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> names;
    for (const auto& [y, name] : shown) {
        names.push_back(name);
    }
    return names;
}

void frames(HeadlessBackend& b, int n) {
    for (int i = 0; i < n; ++i) {
        b.step();
    }
}

// A guided level's first step, its building taken and held over the map, then let go.
struct FirstStep {
    int level;
    int tool;
    std::vector<std::string> atStart, whileHeld, afterDrop;
};

const FirstStep kFirstSteps[] = {
    {0, 0, {"Caption_1_0"}, {"Caption_1_1"}, {"Caption_1_2"}},
    {1, 2, {"Caption_2_0"}, {"Caption_2_1"}, {"Caption_2_2"}},
    {2, 1, {"Caption_3_0"}, {"Caption_3_1"}, {}},
};

// Plays `s` up to `phase` (0 start, 1 held, 2 dropped) on a scene started on its level.
void playTo(HeadlessScene& scene, const FirstStep& s, int phase) {
    HeadlessBackend& b = *scene.backend;
    frames(b, 2);
    if (phase == 0) {
        return;
    }
    const Vec2 from = *b.hooks().toolToScreen(s.tool);
    const Vec2 to = *b.hooks().mapToScreen({400, 100});
    b.fingerDown(0, from);
    for (int i = 1; i <= 10; ++i) {
        b.fingerMove(0, from + (to - from) * (static_cast<float>(i) / 10));
        b.step();
    }
    frames(b, 2);
    if (phase == 1) {
        return;
    }
    b.fingerUp(0);
    frames(b, 30);
}

TEST(TutorialLook, GuidesAreGhostsAndTheirObjectsComeBackSolid) {
    HeadlessScene scene(1); // a flip guide and a merge guide
    HeadlessBackend& b = *scene.backend;
    json map = b.dump()["map"];
    ASSERT_EQ(map["guides"].size(), 2u);
    for (const json& guide : map["guides"]) {
        EXPECT_GT(guide["alpha"].get<double>(), 0.2) << guide["kind"];
        EXPECT_LT(guide["alpha"].get<double>(), 0.6) << guide["kind"];
    }
    for (const json& building : map["buildings"]) {
        EXPECT_EQ(building["alpha"], 1.0) << building["kind"];
    }

    // The flip dropped: its guide goes back to the pool, and comes out again as the
    // player's next flip, which must look placed.
    const BuildingBase* guide = scene.gm->tutorial().buildingGames_temp_1.at(0);
    playTo(scene, kFirstSteps[1], 2);
    ASSERT_EQ(scene.gm->tutorial().TutorialStep, 1);
    const BuildingBase* again = scene.place("BuildingFlip", {400, -300, 0});
    ASSERT_EQ(again, guide) << "the pool gave another object, so this shows nothing";
    map = b.dump()["map"];
    ASSERT_EQ(map["guides"].size(), 1u);
    for (const json& building : map["buildings"]) {
        EXPECT_EQ(building["alpha"], 1.0) << building["kind"];
    }
}

TEST(TutorialLook, CaptionsComeOneAtATimeInTheOrderNeeded) {
    for (const FirstStep& s : kFirstSteps) {
        SCOPED_TRACE("level " + std::to_string(s.level));
        for (int phase = 0; phase < 3; ++phase) {
            SCOPED_TRACE("phase " + std::to_string(phase));
            HeadlessScene scene(s.level);
            playTo(scene, s, phase);
            const std::vector<std::string>& want = phase == 0   ? s.atStart
                                                   : phase == 1 ? s.whileHeld
                                                                : s.afterDrop;
            EXPECT_EQ(captionsShown(*scene.backend), want);
        }
    }
}

// Every caption shown lies inside the window and off the toolbar, its buttons, every
// control and the hand pointing into the toolbar, at the start, while the building is held
// and after the drop.
TEST(TutorialLook, CaptionsStayClearOfTheToolbarAndTheControls) {
    const Vec2 sizes[] = {{1080, 1920}, {1080, 2400}, {720, 1280},  {1170, 2532},
                          {1440, 3200}, {1536, 2048}, {2048, 1536}, {1920, 1080}};
    for (const Vec2 size : sizes) {
        for (const FirstStep& s : kFirstSteps) {
            for (int phase = 0; phase < 3; ++phase) {
                SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" +
                             std::to_string(static_cast<int>(size.y)) + " level " +
                             std::to_string(s.level) + " phase " + std::to_string(phase));
                HeadlessScene scene(s.level, size);
                playTo(scene, s, phase);
                Node& canvas = *scene.world().find("Canvas");
                std::vector<const Node*> keepClear;
                if (scene.gm->ItemUI && scene.gm->ItemUI->node().activeInHierarchy()) {
                    keepClear.push_back(&scene.gm->ItemUI->node());
                }
                std::vector<Button*> buttons;
                canvas.getComponentsInChildren(buttons);
                for (const Button* button : buttons) {
                    keepClear.push_back(&button->node());
                }
                // ... and the hands pointing into the toolbar.
                for (const auto& h : canvas.find("TutorialHints")->children()) {
                    const Node* hand = h->findChild("Pointer");
                    if (hand && hand->activeInHierarchy()) {
                        keepClear.push_back(hand);
                    }
                }
                int shown = 0;
                for (const auto& c : canvas.find("TutorialCaptions")->children()) {
                    if (!c->activeInHierarchy()) {
                        continue;
                    }
                    ++shown;
                    const Rect r = onScreen(*c);
                    EXPECT_TRUE(r.left >= 0 && r.bottom >= 0 && r.right <= size.x &&
                                r.top <= size.y)
                        << c->name << " " << str(r) << " outside the window";
                    for (const Node* k : keepClear) {
                        EXPECT_FALSE(overlap(r, onScreen(*k)))
                            << c->name << " " << str(r) << " covers " << k->path() << " "
                            << str(onScreen(*k));
                    }
                }
                EXPECT_EQ(shown, phase == 2 && s.level == 2 ? 0 : 1);
            }
        }
    }
}

// The help button, pressed where it shows, opens the help: on a guided level at its step's
// page, whose Buildings button leads on to the reference; on the others at the reference,
// which has a row for every building kind the toolbar hands out and for the result.
TEST(TutorialLook, TheHelpOpensOnEveryLevel) {
    for (const int level : {0, 3, 27}) {
        SCOPED_TRACE("level " + std::to_string(level));
        HeadlessScene scene(level);
        HeadlessBackend& b = *scene.backend;
        frames(b, 2);
        const Node* help = scene.gm->tutorial().BtnHelp;
        ASSERT_TRUE(help && help->activeInHierarchy());
        b.fingerDown(0, help->worldRectCenter());
        b.step();
        b.fingerUp(0);
        frames(b, 30);
        ASSERT_EQ(b.dump()["ui"]["open"], json::array({"TutorialUI"}));
        const auto& dialog = dynamic_cast<const TutorialUI&>(*UIManager::Instance->tutorialUI);
        std::vector<const Node*> pages;
        for (const Node* p : dialog.tuts) {
            if (p->activeSelf()) {
                pages.push_back(p);
            }
        }
        ASSERT_EQ(pages.size(), 1u);
        const std::string title = pages[0]->findChild("Title")->getComponent<TextLabel>()->text;
        const Node* shown = pages[0];
        if (level == 0) {
            // The step's page, which leads on to the reference.
            EXPECT_EQ(title, tutorialLesson(0)->pages[0].title);
            const Node* more = shown->findChild("BtnBuildings");
            ASSERT_NE(more, nullptr);
            b.fingerDown(0, more->worldRectCenter());
            b.step();
            b.fingerUp(0);
            frames(b, 2);
            EXPECT_FALSE(shown->activeSelf());
            shown = dialog.tuts.back();
        }
        EXPECT_TRUE(shown->activeSelf());
        EXPECT_EQ(shown, dialog.tuts.back());
        EXPECT_EQ(shown->findChild("Title")->getComponent<TextLabel>()->text,
                  helpReference().title);
        std::vector<std::string> kinds{"BuildingResult"};
        for (const BuildingBase* tool : scene.gm->buildingUIs) {
            kinds.push_back(tool->BuildingName);
        }
        for (const std::string& kind : kinds) {
            EXPECT_TRUE(std::any_of(helpReference().kinds.begin(), helpReference().kinds.end(),
                                    [&](const ReferenceKind& k) { return k.building == kind; }))
                << kind << " is missing from the reference";
        }
    }
}

} // namespace

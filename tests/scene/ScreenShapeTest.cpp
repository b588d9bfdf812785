// Every screen on every shape of screen a player has: phones from 9:16 to 9:21, tablets both
// ways up, desktop monitors. Measured from the dump's own rectangles, as a bug report
// would: every toolbar building, control, caption, dialog and banner lies inside the
// screen's safe area, every one the player presses is at least 48 dp on its short side and
// none covers another, the toolbar stands on the screen's bottom edge with the map above
// it up to the top, and a landscape screen holds the whole toolbar in one row. Any window
// from 200 x 200 to 3840 x 2160 lays its controls out inside it without overlap.
#include "flow/GameManager.h"
#include "flow/TutorialLessons.h"
#include "platform/core/Node.h"
#include "platform/services/HeadlessDevice.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/Image.h"
#include "platform/ui/Raycast.h"
#include "platform/ui/TextLabel.h"
#include "player/UserModel.h"
#include "rules/BuildingBase.h"
#include "rules/DropPlan.h"
#include "scene/CanvasLayout.h"
#include "screens/UIManager.h"
#include "support/HeadlessScene.h"
#include "support/PlayLevelZero.h"
#include "support/ScreenFit.h"
#include "support/ScreenShapes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using glyph::Color;
using glyph::Insets;
using glyph::Node;
using glyph::Rect;
using glyph::Vec2;
using glyph::test::HeadlessScene;
using nlohmann::json;

using glyph::test::kShapes;
using glyph::test::Shape;

// One screen the player sees: how a fresh start gets there, the dialog on top whose
// controls count (none: the level's), and the pieces besides controls that must be seen.
struct OpenScreen {
    const char* name;
    std::function<std::unique_ptr<HeadlessScene>(Vec2 pixels)> open;
    const char* top = nullptr;
    std::vector<const char*> seen;
    bool level = false; // the level's frame: toolbar, map
};

void PrintTo(const OpenScreen& s, std::ostream* os) {
    *os << s.name;
}

std::unique_ptr<HeadlessScene> withDialog(Vec2 pixels,
                                          const std::function<void(glyph::UIManager&)>& open) {
    auto s = std::make_unique<HeadlessScene>(std::nullopt, pixels);
    glyph::UIManager& ui = *glyph::UIManager::Instance;
    ui.OnEndGame.fire();
    ui.ShowHomeUI();
    open(ui);
    return s;
}

const OpenScreen kScreens[] = {
    // The first lesson hides the level's controls: its hints and the toolbar are what it shows.
    {"LevelZero",
     [](Vec2 px) { return std::make_unique<HeadlessScene>(0, px); },
     nullptr,
     {},
     true},
    {"LevelThree",
     [](Vec2 px) { return std::make_unique<HeadlessScene>(3, px); },
     nullptr,
     {"Canvas/GameplayUI/LevelTitle"},
     true},
    {"LevelTwentyFourResults",
     [](Vec2 px) { return std::make_unique<HeadlessScene>(20, px); },
     nullptr,
     {"Canvas/GameplayUI/LevelTitle"},
     true},
    // A refused drop's caption over the map.
    {"DropCaption",
     [](Vec2 px) {
         auto s = std::make_unique<HeadlessScene>(3, px);
         glyph::DropPlan plan;
         plan.kind = glyph::DropKind::Refused;
         plan.refusal = glyph::DropRefusal::SpotTaken;
         plan.size = {100, 100};
         s->gm->showDropCaption(plan);
         return s;
     },
     nullptr,
     {},
     true},
    // As the win's payoff leaves it: the bars closed, the stars counted in.
    {"WinBanner",
     [](Vec2 px) {
         auto s = std::make_unique<HeadlessScene>(0, px);
         std::string why;
         EXPECT_TRUE(glyph::test::playLevelZero(*s->backend, why)) << why;
         for (int i = 0; i < 600 && s->gm->celebration().running(); ++i) {
             s->world().frame(HeadlessScene::kFrame);
         }
         EXPECT_FALSE(s->gm->celebration().running()) << "the payoff is still running";
         return s;
     },
     "Canvas/Win",
     {"Canvas/Win/Win_shadow_top/WinRibbon", "Canvas/Win/Win_shadow_bottom/WinStars/Star0",
      "Canvas/Win/Win_shadow_bottom/WinStars/Star1", "Canvas/Win/Win_shadow_bottom/WinStars/Star2",
      "Canvas/Win/Win_shadow_bottom/WinScoreText"}},
    {"Home",
     [](Vec2 px) { return withDialog(px, [](glyph::UIManager&) {}); },
     "Canvas/HomeUI",
     {"Canvas/HomeUI/Panel/Title"}},
    // The house ads' banner comes up on the home screen a second after the start.
    {"HomeWithAdBanner",
     [](Vec2 px) {
         auto s = withDialog(px, [](glyph::UIManager&) {});
         for (int i = 0; i < 90; ++i) {
             s->world().frame(HeadlessScene::kFrame);
         }
         return s;
     },
     "Canvas/HomeUI",
     {"Canvas/HouseAds/Banner/Content/Ad"}},
    {"LevelList",
     [](Vec2 px) { return withDialog(px, [](glyph::UIManager& ui) { ui.ShowLvUI(); }); },
     "Canvas/LevelUI",
     {"Canvas/LevelUI/Panel/TitleText"}},
    {"Settings",
     [](Vec2 px) {
         return withDialog(px, [](glyph::UIManager& ui) { ui.ShowPauseGameUI(false); });
     },
     "Canvas/PauseGameUI",
     {"Canvas/PauseGameUI/Fit/Panel"}},
    // The hint's recipe card over a level.
    {"HintRecipeCard",
     [](Vec2 px) {
         auto s = std::make_unique<HeadlessScene>(3, px);
         s->world().find("Canvas/GameplayUI/BtnHint")->getComponent<glyph::Button>()->invoke();
         for (int i = 0; i < 30; ++i) {
             s->world().frame(HeadlessScene::kFrame);
         }
         return s;
     },
     "Canvas/RecipeCard",
     {"Canvas/RecipeCard/Fit/Panel", "Canvas/RecipeCard/Fit/Panel/Tree/Buildings/Building"}},
    // The book of letters, and a made letter's recipe in it.
    {"LetterBook",
     [](Vec2 px) {
         return withDialog(px, [](glyph::UIManager& ui) {
             ui.homeUI->node()
                 .findChild("Panel")
                 ->findChild("BtnBook")
                 ->getComponent<glyph::Button>()
                 ->invoke();
         });
     },
     "Canvas/LetterBookUI",
     {"Canvas/LetterBookUI/Fit/Panel/Title", "Canvas/LetterBookUI/Fit/Panel/Cell19"}},
    {"LetterBookRecipe",
     [](Vec2 px) {
         return withDialog(px, [](glyph::UIManager& ui) {
             glyph::UserModel::Instance->lettersMade = {1};
             ui.homeUI->node()
                 .findChild("Panel")
                 ->findChild("BtnBook")
                 ->getComponent<glyph::Button>()
                 ->invoke();
             ui.currentUI->node()
                 .findChild("Fit")
                 ->findChild("Panel")
                 ->findChild("Cell0")
                 ->getComponent<glyph::Button>()
                 ->invoke();
         });
     },
     "Canvas/LetterBookUI/Fit/Panel/Recipe",
     {"Canvas/LetterBookUI/Fit/Panel/Recipe/Tree/Buildings/Building"}},
    {"Popup",
     [](Vec2 px) { return withDialog(px, [](glyph::UIManager& ui) { ui.currentUI->OnBack(); }); },
     "Canvas/PopupUI",
     {"Canvas/PopupUI/Fit/Panel"}},
    {"TutorialHelp",
     [](Vec2 px) {
         auto s = std::make_unique<HeadlessScene>(0, px);
         glyph::UIManager::Instance->ShowTutorialUI(0);
         return s;
     },
     "Canvas/TutorialUI",
     {"Canvas/TutorialUI/Panel/Page_0"}},
    // The reference of the buildings, the help's tallest page, on a level without a lesson.
    {"TutorialReference",
     [](Vec2 px) {
         auto s = std::make_unique<HeadlessScene>(3, px);
         glyph::UIManager::Instance->ShowTutorialUI(glyph::tutorialPage(3, 0));
         return s;
     },
     "Canvas/TutorialUI",
     {"Canvas/TutorialUI/Panel/Reference"}},
};

// The dump's rectangles by node path.
void collectRects(const json& nodes, const std::string& prefix, std::map<std::string, Rect>& out) {
    for (const json& n : nodes) {
        const std::string path = prefix + n["name"].get<std::string>();
        if (n.contains("rect")) {
            const json& r = n["rect"];
            const Vec2 lo{r[0].get<float>(), r[1].get<float>()};
            out[path] = {lo, lo + Vec2{r[2].get<float>(), r[3].get<float>()}};
        }
        collectRects(n["children"], path + "/", out);
    }
}

bool inside(const Rect& r, const Rect& area) {
    constexpr float kSlack = 0.5f; // rounding of the canvas scale
    return r.min.x >= area.min.x - kSlack && r.min.y >= area.min.y - kSlack &&
           r.max.x <= area.max.x + kSlack && r.max.y <= area.max.y + kSlack;
}

bool overlap(const Rect& a, const Rect& b) {
    constexpr float kTouch = 0.5f; // side by side is fine
    return a.min.x < b.max.x - kTouch && b.min.x < a.max.x - kTouch && a.min.y < b.max.y - kTouch &&
           b.min.y < a.max.y - kTouch;
}

std::string show(const Rect& r) {
    std::ostringstream s;
    s << "[" << r.min.x << ", " << r.min.y << "] - [" << r.max.x << ", " << r.max.y << "]";
    return s.str();
}

// Whether a press at the node's centre reaches it (or something of it).
bool reachable(glyph::World& world, const Node& n, const Rect& r,
               std::vector<glyph::RaycastHit>& hits) {
    glyph::raycastAll(world.root(), r.center(), hits);
    const Node* top = hits.empty() ? nullptr : hits.front().node;
    return top && (top == &n || top->isDescendantOf(&n));
}

struct Check {
    bool sizes = true;       // touch targets of 48 dp (a real screen, not a tiny window)
    bool wholeLayout = true; // toolbar rows, map, the pieces to be seen
};

// What is wrong with the open screen, one line each; empty when it fits.
std::vector<std::string> layoutFaults(HeadlessScene& scene, const OpenScreen& screen,
                                      const Check& check) {
    glyph::World& world = scene.world();
    const auto* canvas = world.find("Canvas")->getComponent<glyph::Canvas>();
    const Vec2 px = canvas->screenSize();
    const Insets in = canvas->safeInsets();
    const Rect safe{{in.left, in.bottom}, {px.x - in.right, px.y - in.top}};
    const float minSide = glyph::layout::kTarget * canvas->scaleFactor() - 0.5f;
    std::map<std::string, Rect> rects;
    collectRects(scene.backend->dump()["nodes"], "", rects);

    std::vector<std::string> faults;
    std::vector<glyph::RaycastHit> hits;
    const auto rectOf = [&](const Node& n) -> std::optional<Rect> {
        const auto it = rects.find(n.path());
        if (it == rects.end()) {
            faults.push_back(n.path() + ": no rectangle in the dump");
            return std::nullopt;
        }
        return it->second;
    };
    // Pressed by the player: inside the safe area, big enough, reached by a press.
    struct Pressed {
        std::string path;
        Rect r;
    };
    std::vector<Pressed> pressed;
    std::vector<Pressed> captions; // on the canvas, over the toolbar
    const auto pressable = [&](const Node& n) {
        const auto r = rectOf(n);
        if (!r) {
            return;
        }
        const std::string where = n.path() + " at " + show(*r) + ": ";
        if (!inside(*r, safe)) {
            faults.push_back(where + "not inside the safe area " + show(safe));
        }
        const Vec2 size = r->size();
        if (check.sizes && std::min(size.x, size.y) < minSide) {
            faults.push_back(where + "smaller than 48 dp (" + std::to_string(minSide) + " px)");
        }
        if (!reachable(world, n, *r, hits)) {
            faults.push_back(where + "a press at its centre does not reach it");
        }
        pressed.push_back({n.path(), *r});
    };

    const Node* top = screen.top ? world.find(screen.top) : nullptr;
    if (screen.top && !top) {
        return {std::string("no ") + screen.top};
    }
    std::vector<glyph::Button*> buttons;
    (top ? *top : world.root()).getComponentsInChildren(buttons);
    for (const glyph::Button* b : buttons) {
        if (!glyph::test::shownAndPressable(*b)) {
            continue;
        }
        const Rect r = b->node().worldRect();
        // A backdrop that takes every touch beside its dialog covers the whole window.
        if (r.min.x <= 0 && r.min.y <= 0 && r.max.x >= px.x && r.max.y >= px.y) {
            continue;
        }
        pressable(b->node());
    }

    glyph::GameManager& gm = *scene.gm;
    if (screen.level) {
        // The toolbar buildings a press reaches: the first row, or all six in one row.
        int inView = 0;
        for (glyph::BuildingBase* b : gm.buildingUIs) {
            const Rect r = b->node().worldRect();
            if (b->node().activeInHierarchy() && reachable(world, b->node(), r, hits)) {
                ++inView;
                pressable(b->node());
            }
        }
        const bool tutorial = gm.currentLevel() < glyph::GameManager::kFirstLevelAfterTutorial;
        const int rowOf = canvas->node().size.x >= glyph::layout::kWideFrom ? 6 : 4;
        if (check.wholeLayout && !tutorial && inView != rowOf) {
            faults.push_back("the toolbar shows " + std::to_string(inView) + " buildings, not " +
                             std::to_string(rowOf));
        }
        // Extra height is the map's: the toolbar stands on the bottom edge, the map's
        // backdrop reaches from it to the top.
        const auto toolbar = rectOf(gm.ItemUI->node());
        const auto grid = rectOf(*gm.Grid);
        if (check.wholeLayout && toolbar && grid) {
            if (toolbar->min.y > 0.5f || toolbar->min.x > 0.5f || toolbar->max.x < px.x - 0.5f) {
                faults.push_back("the toolbar " + show(*toolbar) + " leaves a band at the bottom");
            }
            if (grid->min.y > toolbar->max.y || grid->max.y < px.y || grid->min.x > 0 ||
                grid->max.x < px.x) {
                faults.push_back("the map " + show(*grid) + " leaves a band above the toolbar");
            }
        }
        // Every caption the tutorial shows, on its layer over the toolbar: in the safe
        // area, covering no control.
        for (const auto& caption : world.find("Canvas/TutorialCaptions")->children()) {
            const auto r = caption->activeSelf() ? rectOf(*caption) : std::nullopt;
            if (r && !inside(*r, safe)) {
                faults.push_back(caption->path() + " at " + show(*r) + ": cut off");
            }
            if (r) {
                captions.push_back({caption->path(), *r});
            }
        }
    }
    for (const Pressed& c : captions) {
        for (const Pressed& p : pressed) {
            if (overlap(c.r, p.r)) {
                faults.push_back(c.path + " " + show(c.r) + " covers " + p.path + " " + show(p.r));
            }
        }
    }
    for (std::size_t i = 0; i < pressed.size(); ++i) {
        for (std::size_t j = i + 1; j < pressed.size(); ++j) {
            if (overlap(pressed[i].r, pressed[j].r)) {
                faults.push_back(pressed[i].path + " " + show(pressed[i].r) + " and " +
                                 pressed[j].path + " " + show(pressed[j].r) + " overlap");
            }
        }
    }
    if (check.wholeLayout) {
        for (const char* path : screen.seen) {
            const Node* n = world.find(path);
            const auto r = n ? rectOf(*n) : std::nullopt;
            if (!n) {
                faults.push_back(std::string(path) + ": missing");
            } else if (r && !inside(*r, safe)) {
                faults.push_back(std::string(path) + " at " + show(*r) + ": cut off");
            }
        }
    }
    if (pressed.empty()) {
        faults.push_back("nothing takes a press");
    }
    return faults;
}

// The screen opened on a window of `pixels` with the device's insets, laid out as a
// resize lays it, its fades and bounces over.
std::unique_ptr<HeadlessScene> openOn(const OpenScreen& screen, Vec2 pixels, Insets insets) {
    std::unique_ptr<HeadlessScene> scene = screen.open(pixels);
    auto* device = dynamic_cast<glyph::HeadlessDevice*>(scene->world().services().device);
    EXPECT_NE(device, nullptr);
    if (device) {
        device->setSafeInsets(insets);
    }
    glyph::Canvas::updateAll(scene->world(), pixels);
    for (int i = 0; i < 30; ++i) {
        scene->world().frame(HeadlessScene::kFrame);
    }
    return scene;
}

std::string joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& f : faults) {
        all += "\n  " + f;
    }
    return all;
}

class ScreenShape : public ::testing::TestWithParam<std::tuple<OpenScreen, Shape>> {};

TEST_P(ScreenShape, EverythingFitsTheSafeAreaAndEveryTargetIsFortyEightDp) {
    const auto& [screen, shape] = GetParam();
    const auto scene = openOn(screen, shape.pixels, shape.insets);
    const auto faults = layoutFaults(*scene, screen, Check{});
    EXPECT_TRUE(faults.empty()) << screen.name << " on " << shape.name << ":" << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShape,
                         ::testing::Combine(::testing::ValuesIn(kScreens),
                                            ::testing::ValuesIn(kShapes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// The largest text size: the text grows inside its boxes, so every screen still lays out
// as it does at 100 %.
class ScreenShapeLargeText : public ::testing::TestWithParam<std::tuple<OpenScreen, Shape>> {};

TEST_P(ScreenShapeLargeText, EverythingStillFitsAtTheLargestTextSize) {
    const auto& [screen, shape] = GetParam();
    std::unique_ptr<HeadlessScene> scene = screen.open(shape.pixels);
    glyph::UserModel& model = *glyph::UserModel::Instance;
    model.settings.TextSize = glyph::PlayerSettings::kTextSizes.back();
    model.ApplySettings();
    ASSERT_FLOAT_EQ(scene->world().presentation().textScale, 1.5f);
    auto* device = dynamic_cast<glyph::HeadlessDevice*>(scene->world().services().device);
    ASSERT_NE(device, nullptr);
    device->setSafeInsets(shape.insets);
    glyph::Canvas::updateAll(scene->world(), shape.pixels);
    for (int i = 0; i < 30; ++i) {
        scene->world().frame(HeadlessScene::kFrame);
    }
    const auto faults = layoutFaults(*scene, screen, Check{});
    EXPECT_TRUE(faults.empty()) << screen.name << " on " << shape.name << ":" << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapeLargeText,
                         ::testing::Combine(::testing::ValuesIn(kScreens),
                                            ::testing::ValuesIn(kShapes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Every text the player reads stands out from what is drawn behind it by at least 4.5 : 1.
// Behind a text is every picture drawn before it that covers its middle, each blended over
// the ones below it from the window's clear colour up.
constexpr Color kClearColour{0.09f, 0.1f, 0.13f, 1};

Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The rectangles and circles of a picture with the colour they are filled with, in the
// picture's own units (y down), and its size.
struct PaperShape {
    bool circle = false;
    float x = 0, y = 0, w = 0, h = 0; // a circle: centre x, y and radius w
    Color fill;
};
struct Paper {
    Vec2 size;
    std::vector<PaperShape> shapes;
    std::optional<Color> firstFill; // for a point no rectangle or circle covers
};

float attribute(const std::string& element, const char* name, float otherwise = 0) {
    const std::string key = std::string(" ") + name + "=\"";
    const std::size_t at = element.find(key);
    return at == std::string::npos ? otherwise : std::stof(element.substr(at + key.size()));
}

const Paper& paperOf(const std::string& picture) {
    static std::map<std::string, Paper> known;
    if (const auto it = known.find(picture); it != known.end()) {
        return it->second;
    }
    std::ifstream in(std::string(GLYPH_SOURCE_DIR "/assets/Pictures/") + picture + ".svg");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    Paper paper;
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        const std::string element = svg.substr(at, svg.find('>', at) - at);
        const std::size_t f = element.find(" fill=\"");
        const std::optional<Color> fill =
            f == std::string::npos
                ? std::nullopt
                : glyph::parseHexColor(element.substr(f + 7, element.find('"', f + 7) - f - 7));
        if (element.rfind("<svg", 0) == 0) {
            paper.size = {attribute(element, "width"), attribute(element, "height")};
        } else if (fill && element.rfind("<rect", 0) == 0) {
            paper.shapes.push_back({false, attribute(element, "x"), attribute(element, "y"),
                                    attribute(element, "width"), attribute(element, "height"),
                                    *fill});
        } else if (fill && element.rfind("<circle", 0) == 0) {
            paper.shapes.push_back({true, attribute(element, "cx"), attribute(element, "cy"),
                                    attribute(element, "r"), 0, *fill});
        }
        if (fill && !paper.firstFill) {
            paper.firstFill = fill;
        }
    }
    return known[picture] = paper;
}

// The colour an image paints at a screen point: a plain rectangle its colour, a picture the
// topmost of its filled rectangles and circles there (else its first fill), tinted.
Color paintAt(const glyph::Image& image, Vec2 p) {
    const Color tint = glyph::drawColor(image);
    if (image.picture.empty()) {
        return tint;
    }
    const Paper& paper = paperOf(image.picture);
    const Rect r = image.node().worldRect();
    const Vec2 at{(p.x - r.min.x) / std::max(r.size().x, 1.0f) * paper.size.x,
                  (r.max.y - p.y) / std::max(r.size().y, 1.0f) * paper.size.y};
    std::optional<Color> body = paper.firstFill;
    for (const PaperShape& s : paper.shapes) {
        const bool covers =
            s.circle ? (at.x - s.x) * (at.x - s.x) + (at.y - s.y) * (at.y - s.y) <= s.w * s.w
                     : at.x >= s.x && at.x <= s.x + s.w && at.y >= s.y && at.y <= s.y + s.h;
        if (covers) {
            body = s.fill;
        }
    }
    return body ? times(*body, tint) : Color{1, 1, 1, 0}; // no picture file: nothing seen
}

// The graphics of the shown tree in the order they are drawn.
void drawOrder(const Node& n, std::vector<const glyph::Graphic*>& out) {
    if (!n.activeSelf()) {
        return;
    }
    for (const auto& c : n.components()) {
        if (const auto* g = dynamic_cast<const glyph::Graphic*>(c.get()); g && g->enabled()) {
            out.push_back(g);
        }
    }
    for (const auto& child : n.children()) {
        drawOrder(*child, out);
    }
}

bool holds(const Rect& r, Vec2 p) {
    return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
}

// One line per text that reads below 4.5 : 1 on the open screen.
std::vector<std::string> contrastFaults(glyph::World& world) {
    std::vector<const glyph::Graphic*> order;
    drawOrder(world.root(), order);
    std::vector<std::string> faults;
    int texts = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto* text = dynamic_cast<const glyph::TextLabel*>(order[i]);
        const Color ink = text ? glyph::drawColor(*text) : Color{};
        if (!text || text->text.empty() || ink.a < 0.05f) {
            continue; // not a text, or not seen now
        }
        ++texts;
        const Vec2 middle = text->node().worldRect().center();
        Color behind = kClearColour;
        for (std::size_t j = 0; j < i; ++j) {
            const auto* image = dynamic_cast<const glyph::Image*>(order[j]);
            if (!image || !holds(image->node().worldRect(), middle)) {
                continue;
            }
            const Color paint = paintAt(*image, middle);
            if (paint.a > 0) {
                behind = glyph::blendOver(paint, behind);
            }
        }
        const float ratio = glyph::contrastRatio(glyph::blendOver(ink, behind), behind);
        if (ratio < 4.5f) {
            std::ostringstream line;
            line << text->node().path() << " \"" << text->text << "\": " << ratio << " : 1";
            faults.push_back(line.str());
        }
    }
    if (texts == 0) {
        faults.push_back("no text shown");
    }
    return faults;
}

class TextContrast : public ::testing::TestWithParam<OpenScreen> {};

TEST_P(TextContrast, EveryTextReadsAtFourAndAHalfToOneOnWhatIsBehindIt) {
    const auto scene = openOn(GetParam(), {1080, 2400}, {});
    const auto faults = contrastFaults(scene->world());
    EXPECT_TRUE(faults.empty()) << GetParam().name << ":" << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(Screens, TextContrast, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// The smallest and largest windows, and the thinnest strips between them: a window that
// small cannot give 48 dp, but every control stays inside it and clear of the others.
const Shape kExtremes[] = {
    {"Window200x200", {200, 200}},
    {"Window3840x2160", {3840, 2160}},
    {"Strip200x2160", {200, 2160}},
    {"Strip3840x200", {3840, 200}},
};

class ExtremeWindow : public ::testing::TestWithParam<std::tuple<OpenScreen, Shape>> {};

TEST_P(ExtremeWindow, ControlsStayInsideAndApart) {
    const auto& [screen, shape] = GetParam();
    const auto scene = openOn(screen, shape.pixels, {});
    const auto faults = layoutFaults(*scene, screen, Check{false, false});
    EXPECT_TRUE(faults.empty()) << screen.name << " on " << shape.name << ":" << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(Windows, ExtremeWindow,
                         ::testing::Combine(::testing::ValuesIn(kScreens),
                                            ::testing::ValuesIn(kExtremes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace

namespace {

// Levels of every kind: the three lessons, the first without one, two results and four.
const int kRestLevels[] = {0, 1, 2, 3, 10, 20};

struct Shown {
    Rect box;
    std::string what;
};

Rect rectOfJson(const json& r) {
    const Vec2 lo{r[0].get<float>(), r[1].get<float>()};
    return {lo, lo + Vec2{r[2].get<float>(), r[3].get<float>()}};
}

class RestingView : public ::testing::TestWithParam<std::tuple<int, Shape>> {};

// A level rests in the middle of the screen, not beside a control that cut its free area on
// one side; the map's buildings and their letters, as it shows them, all lie inside the
// screen's safe area.
TEST_P(RestingView, IsCentredAndShowsEveryBuildingWithItsLetter) {
    const auto& [level, shape] = GetParam();
    auto scene = std::make_unique<HeadlessScene>(level, shape.pixels);
    auto* device = dynamic_cast<glyph::HeadlessDevice*>(scene->world().services().device);
    ASSERT_NE(device, nullptr);
    device->setSafeInsets(shape.insets);
    glyph::Canvas::updateAll(scene->world(), shape.pixels);
    for (int i = 0; i < 30; ++i) {
        scene->world().frame(HeadlessScene::kFrame);
    }
    scene->gm->ResetMapPos(); // the rest this screen gives the level
    scene->world().frame(HeadlessScene::kFrame);

    const auto* canvas = scene->world().find("Canvas")->getComponent<glyph::Canvas>();
    const Insets in = canvas->safeInsets();
    const Vec2 px = shape.pixels;
    const Rect safe{{in.left, in.bottom}, {px.x - in.right, px.y - in.top}};
    const json map = scene->backend->dump()["map"];
    Rect results{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    std::vector<std::string> faults;
    for (const char* list : {"buildings", "guides"}) {
        for (const json& b : map[list]) {
            const Rect r = rectOfJson(b["rect"]);
            const std::string name = b["kind"].get<std::string>() + " " + show(r);
            if (!inside(r, safe)) {
                faults.push_back(name + " is not inside the safe area " + show(safe));
            }
            if (b.contains("label") && b["label"].is_object() && b["label"].contains("rect")) {
                const Rect chip = rectOfJson(b["label"]["rect"]);
                if (!inside(chip, safe)) {
                    faults.push_back(name + ": its letter " + show(chip) + " is cut off");
                }
            }
            if (b["kind"] == "BuildingResult") {
                results = {{std::min(results.min.x, r.min.x), std::min(results.min.y, r.min.y)},
                           {std::max(results.max.x, r.max.x), std::max(results.max.y, r.max.y)}};
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << "level " << level << " on " << shape.name << ":"
                                << joined(faults);
    // A lesson's caption standing beside the map (at the left of a landscape screen) moves
    // the rest over, clear of it; otherwise the results stand on the screen's middle line.
    std::optional<Rect> besideCaption;
    for (const auto& caption : scene->world().find("Canvas/TutorialCaptions")->children()) {
        if (caption->activeSelf()) {
            const Rect c = caption->worldRect();
            if (c.max.x <= results.min.x || c.min.x >= results.max.x) {
                besideCaption = c;
            }
        }
    }
    if (besideCaption) {
        EXPECT_FALSE(overlap(*besideCaption, results)) << shape.name;
    } else {
        EXPECT_NEAR(results.center().x, px.x / 2, 1.0)
            << "level " << level << " on " << shape.name << ": the results " << show(results)
            << " rest off the screen's middle";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RestingView,
                         ::testing::Combine(::testing::ValuesIn(kRestLevels),
                                            ::testing::ValuesIn(kShapes)),
                         [](const auto& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace

namespace {

class LevelListShape : public ::testing::TestWithParam<Shape> {};

// A tall phone's extra height is shared above and below the level list, not left as a band
// at its foot.
TEST_P(LevelListShape, StandsInTheMiddleOfTheHeightUnderItsTopRow) {
    const Shape& shape = GetParam();
    const OpenScreen& list =
        *std::find_if(std::begin(kScreens), std::end(kScreens),
                      [](const OpenScreen& s) { return std::string(s.name) == "LevelList"; });
    const auto scene = openOn(list, shape.pixels, shape.insets);
    std::map<std::string, Rect> rects;
    collectRects(scene->backend->dump()["nodes"], "", rects);
    const std::string panel = "Canvas/LevelUI/Panel/";
    for (const char* path : {"BtnBack", "BtnPage0", "Page1/Level11"}) {
        ASSERT_TRUE(rects.count(panel + path)) << path;
    }
    const float safeBottom = shape.insets.bottom;
    const float above = rects[panel + "BtnBack"].min.y - rects[panel + "BtnPage0"].max.y;
    const float below = rects[panel + "Page1/Level11"].min.y - safeBottom;
    const auto* canvas = scene->world().find("Canvas")->getComponent<glyph::Canvas>();
    // The top row's gap and the bottom margin apart, the two are alike.
    EXPECT_NEAR(above, below,
                (glyph::layout::kGap + glyph::layout::kMargin) * canvas->scaleFactor() + 1)
        << shape.name << ": " << above << " above the list, " << below << " below it";
}

INSTANTIATE_TEST_SUITE_P(Shapes, LevelListShape, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

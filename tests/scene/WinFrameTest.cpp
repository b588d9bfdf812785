// The win frames the finished machine: as the banner's bars close, the view glides (or cuts,
// for a player who asked for less motion) so that every map building with its letter lies
// between the top cap and the bottom bar, inside the safe area, never closer than the
// level's resting zoom; a new screen during the banner keeps it framed. Levels 0 and 3 are
// won on the screens players have, level 3 with the play tool's cheapest solution.
#include "PlayScript.h"

#include "flow/GameManager.h"
#include "flow/WinCelebration.h"
#include "platform/services/HeadlessDevice.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "rules/BuildingBase.h"
#include "rules/solver/Solver.h"
#include "support/HeadlessScene.h"
#include "support/PlayLevelZero.h"
#include "support/ScreenShapes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using glyph::Rect;
using glyph::Vec2;
using glyph::test::HeadlessScene;
using glyph::test::Shape;
using nlohmann::json;

constexpr double kFrame = HeadlessScene::kFrame;

Shape shapeNamed(const std::string& name) {
    for (const Shape& s : glyph::test::kShapes) {
        if (name == s.name) {
            return s;
        }
    }
    ADD_FAILURE() << "no screen shape " << name;
    return {};
}

// The level's machine built by hand through the game from the play tool's solution: each
// building at its spot, each flip or mirror in its state, each linked to the port it feeds.
// Frames run until the last letter arrives and the level is won.
bool buildSolution(HeadlessScene& scene, int level, std::string& why) {
    glyph::GameManager& gm = *scene.gm;
    const glyph::content::Solver solver(gm.ruleTables(), glyph::content::shippedToolbar());
    const auto solution = glyph::play::laidOutSolution(solver, level, why);
    if (!solution) {
        return false;
    }
    std::vector<glyph::BuildingBase*> built;
    for (const glyph::play::Piece& p : solution->pieces) {
        const std::string kind(p.shape->name);
        glyph::BuildingBase* b =
            scene.place(kind.c_str(), {static_cast<float>(p.x), static_cast<float>(p.y), 0});
        if (!b) {
            why = "no " + kind;
            return false;
        }
        if ((kind == "BuildingFlip" || kind == "BuildingMirror") && !p.state) {
            b->Click();
        }
        built.push_back(b);
    }
    for (std::size_t i = 0; i < built.size(); ++i) {
        const glyph::play::Piece& p = solution->pieces[i];
        glyph::BuildingBase* to = p.parent >= 0
                                      ? built[static_cast<std::size_t>(p.parent)]
                                      : gm.buildingResults.at(static_cast<std::size_t>(p.result));
        built[i]->AutoLink(to,
                           p.parent >= 0 ? to->Ins.at(static_cast<std::size_t>(p.port)) : nullptr);
    }
    for (int i = 0; i < 900 && !gm.isWin; ++i) {
        scene.world().frame(kFrame);
    }
    if (!gm.isWin) {
        why = "level " + std::to_string(level) +
              " is not won: " + scene.backend->dump()["map"].dump();
    }
    return gm.isWin;
}

// A fresh game on `shape` with level `level` won; the payoff may still run.
std::unique_ptr<HeadlessScene> wonOn(int level, const Shape& shape) {
    auto scene = std::make_unique<HeadlessScene>(level, shape.pixels);
    auto* device = dynamic_cast<glyph::HeadlessDevice*>(scene->world().services().device);
    EXPECT_NE(device, nullptr);
    if (device) {
        device->setSafeInsets(shape.insets);
    }
    glyph::Canvas::updateAll(scene->world(), shape.pixels);
    for (int i = 0; i < 30; ++i) {
        scene->world().frame(kFrame);
    }
    std::string why;
    const bool won = level == 0 ? glyph::test::playLevelZero(*scene->backend, why).has_value()
                                : buildSolution(*scene, level, why);
    EXPECT_TRUE(won) << why;
    return scene;
}

void runPayoff(HeadlessScene& scene) {
    for (int i = 0; i < 600 && scene.gm->celebration().running(); ++i) {
        scene.world().frame(kFrame);
    }
    EXPECT_FALSE(scene.gm->celebration().running()) << "the payoff is still running";
}

Rect rectOf(const json& r) {
    const Vec2 lo{r[0].get<float>(), r[1].get<float>()};
    return {lo, lo + Vec2{r[2].get<float>(), r[3].get<float>()}};
}

const json* nodeAt(const json& nodes, const std::string& path) {
    const std::size_t slash = path.find('/');
    const std::string name = path.substr(0, slash);
    for (const json& n : nodes) {
        if (n["name"] == name) {
            return slash == std::string::npos ? &n : nodeAt(n["children"], path.substr(slash + 1));
        }
    }
    return nullptr;
}

std::string show(const Rect& r) {
    std::ostringstream s;
    s << "[" << r.min.x << ", " << r.min.y << "] - [" << r.max.x << ", " << r.max.y << "]";
    return s.str();
}

// What of the map shows outside the part of the screen the closed bars leave open (screen
// pixels from the dump: below the cap's seam, above the bottom bar's, inside the safe area),
// one line each; empty when the whole machine is in it.
std::vector<std::string> outsideTheOpenPart(HeadlessScene& scene) {
    const json dump = scene.backend->dump();
    const json* top = nodeAt(dump["nodes"], "Canvas/Win/Win_shadow_top");
    const json* bottom = nodeAt(dump["nodes"], "Canvas/Win/Win_shadow_bottom");
    if (!top || !bottom || !top->contains("rect") || !bottom->contains("rect")) {
        return {"the banner's bars have no rectangles"};
    }
    const auto* canvas = scene.world().find("Canvas")->getComponent<glyph::Canvas>();
    const glyph::Insets in = canvas->safeInsets();
    const Vec2 px = canvas->screenSize();
    const Rect open{{in.left, rectOf((*bottom)["rect"]).max.y},
                    {px.x - in.right, rectOf((*top)["rect"]).min.y}};
    std::vector<std::string> faults;
    const auto check = [&](const Rect& r, const std::string& what) {
        constexpr float kSlack = 0.5f;
        if (r.min.x < open.min.x - kSlack || r.min.y < open.min.y - kSlack ||
            r.max.x > open.max.x + kSlack || r.max.y > open.max.y + kSlack) {
            faults.push_back(what + " " + show(r) + " is not inside the open part " + show(open));
        }
    };
    const json& buildings = dump["map"]["buildings"];
    if (buildings.size() < 2) {
        faults.push_back("the map holds no machine");
    }
    for (const json& b : buildings) {
        const std::string kind = b["kind"].get<std::string>();
        check(rectOf(b["rect"]), kind);
        if (b["label"].is_object()) {
            check(rectOf(b["label"]["rect"]), kind + "'s letter");
        }
    }
    if (dump["map"]["view"]["scale"].get<float>() > scene.gm->restMapScale + 1e-4f) {
        faults.push_back("the view is closer than the resting zoom " +
                         std::to_string(scene.gm->restMapScale));
    }
    return faults;
}

std::string joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& f : faults) {
        all += "\n  " + f;
    }
    return all;
}

// The shapes a phone, a tablet and a desktop have, and a notched phone on its side.
std::vector<Shape> winShapes() {
    std::vector<Shape> out;
    for (const char* name : {"Phone9x20_1080x2400", "Phone9x16_720x1280", "Tablet3x4_1536x2048",
                             "Desktop_1920x1080", "NotchedPhoneOnItsSide_2400x1080"}) {
        out.push_back(shapeNamed(name));
    }
    return out;
}

class WinFrame : public ::testing::TestWithParam<std::tuple<int, Shape>> {};

TEST_P(WinFrame, TheWholeMachineShowsBetweenTheBars) {
    const auto& [level, shape] = GetParam();
    const auto scene = wonOn(level, shape);
    runPayoff(*scene);
    EXPECT_TRUE(scene->gm->celebration().viewFramed());
    const auto faults = outsideTheOpenPart(*scene);
    EXPECT_TRUE(faults.empty()) << "level " << level << " on " << shape.name << ":"
                                << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(Levels, WinFrame,
                         ::testing::Combine(::testing::Values(0, 3),
                                            ::testing::ValuesIn(winShapes())),
                         [](const auto& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

bool samePose(const glyph::RestPose& a, const glyph::RestPose& b) {
    return std::abs(a.scale - b.scale) < 1e-4f && std::abs(a.position.x - b.position.x) < 0.01f &&
           std::abs(a.position.y - b.position.y) < 0.01f;
}

// While the machine is lit the view stays where the player built; as the bars begin to
// close it glides there in half a second, or, with less motion asked for, cuts there at
// once. A turned screen during the banner frames the machine again between its new bars.
TEST(WinFrameMotion, GlidesOrCutsAsTheBarsCloseAndFollowsANewScreen) {
    for (const bool lessMotion : {false, true}) {
        SCOPED_TRACE(lessMotion ? "less motion" : "full motion");
        auto scene = std::make_unique<HeadlessScene>(3, Vec2{1080, 1920});
        glyph::GameManager& gm = *scene->gm;
        gm.celebration().reducedMotion = [lessMotion] { return lessMotion; };
        std::string why;
        ASSERT_TRUE(buildSolution(*scene, 3, why)) << why;
        const glyph::RestPose built = gm.mapPose();
        const auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                scene->world().frame(kFrame);
            }
        };
        frames(55); // the machine lit
        EXPECT_TRUE(samePose(gm.mapPose(), built));
        EXPECT_FALSE(gm.celebration().viewFramed());
        frames(20); // the bars a quarter of a second on their way
        const glyph::RestPose during = gm.mapPose();
        EXPECT_EQ(gm.celebration().viewFramed(), lessMotion);
        frames(20); // past the glide
        EXPECT_TRUE(gm.celebration().viewFramed());
        const glyph::RestPose framed = gm.mapPose();
        EXPECT_FALSE(samePose(framed, built)) << "the machine is framed where it was built";
        EXPECT_FALSE(samePose(during, built));
        EXPECT_EQ(samePose(during, framed), lessMotion) << "on its way, or there at once";
        runPayoff(*scene);

        for (const Vec2 px : {Vec2{1920, 1080}, Vec2{720, 1280}}) {
            glyph::Canvas::updateAll(scene->world(), px);
            frames(2);
            const auto faults = outsideTheOpenPart(*scene);
            EXPECT_TRUE(faults.empty()) << px.x << "x" << px.y << ":" << joined(faults);
        }
    }
}

} // namespace

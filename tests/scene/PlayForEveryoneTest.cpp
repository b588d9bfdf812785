// The settings for every player in the real scene: the rows of the settings dialog change
// the stored settings and what the world shows, and a level played is felt on a device
// that can vibrate (a building put down, a link, the win) unless the player turned it off.
#include "platform/anim/SkeletonAnimation.h"
#include "platform/core/Node.h"
#include "platform/services/HeadlessDevice.h"
#include "platform/ui/FadeGroup.h"
#include "player/UserModel.h"
#include "rules/BuildingToggle.h"
#include "rules/BuildingToken.h"
#include "screens/PauseGameUI.h"
#include "screens/UIManager.h"
#include "support/HeadlessScene.h"
#include "support/PlayLevelZero.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace glyph {
namespace {

using test::HeadlessScene;

TEST(PlayForEveryone, SettingsRowsChangeTheStoredSettingsAndWhatTheWorldShows) {
    HeadlessScene scene;
    UIManager& ui = *UIManager::Instance;
    ui.OnEndGame.fire();
    ui.ShowHomeUI();
    ui.ShowPauseGameUI(false);
    for (int i = 0; i < 30; ++i) {
        scene.world().frame(HeadlessScene::kFrame);
    }
    const auto tap = [&](const char* name) {
        const Node* n = scene.world().find(std::string("Canvas/PauseGameUI/Fit/Panel/") + name);
        ASSERT_NE(n, nullptr) << name;
        const Vec2 at = n->worldRect().center();
        scene.backend->fingerDown(0, at);
        scene.backend->step();
        scene.backend->fingerUp(0);
        for (int i = 0; i < 5; ++i) {
            scene.backend->step();
        }
    };
    const auto shown = [&] { return scene.backend->dump()["ui"]["settings"]; };
    EXPECT_EQ(shown()["textSize"], "100 %");
    EXPECT_EQ(shown()["reducedMotion"], 0);
    EXPECT_EQ(shown()["vibration"], 1);

    tap("BtnTextSize");
    tap("BtnTextSize");
    tap("BtnMotion");
    tap("BtnVibration");
    EXPECT_EQ(shown()["textSize"], "150 %");
    EXPECT_EQ(shown()["reducedMotion"], 1);
    EXPECT_EQ(shown()["vibration"], 0);
    EXPECT_FLOAT_EQ(scene.world().presentation().textScale, 1.5f);
    EXPECT_TRUE(scene.world().presentation().reducedMotion);
    EXPECT_EQ(scene.backend->dump()["settings"],
              nlohmann::json::parse(R"({"TextSize":150,"ReducedMotion":true,"Vibration":false})"));

    tap("BtnTextSize");
    EXPECT_EQ(shown()["textSize"], "100 %") << "after the largest, back to the first";
    EXPECT_FLOAT_EQ(scene.world().presentation().textScale, 1.0f);
}

std::vector<int> pulsesOf(const HeadlessDevice& device) {
    std::vector<int> ms;
    for (const auto& p : device.vibrations()) {
        ms.push_back(p.milliseconds);
    }
    return ms;
}

TEST(PlayForEveryone, PlacingLinkingAndWinningVibrateWhereTheDeviceCanAndThePlayerLetsIt) {
    const struct {
        const char* name;
        bool canVibrate;
        bool vibration;
        std::vector<int> pulses; // place, link, win
    } cases[] = {
        {"a phone, vibration on", true, true, {15, 30, 220}},
        {"a phone, vibration off", true, false, {}},
        {"no vibrator", false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessScene scene(0);
        scene.backend->device().setCanVibrate(c.canVibrate);
        UserModel::Instance->settings.Vibration = c.vibration;
        std::string why;
        ASSERT_TRUE(test::playLevelZero(*scene.backend, why)) << why;
        for (int i = 0; i < 120; ++i) {
            scene.backend->step();
        }
        EXPECT_EQ(pulsesOf(scene.backend->device()), c.pulses);
        const nlohmann::json dumped = scene.backend->dump()["vibrations"];
        EXPECT_EQ(dumped.size(), c.pulses.size());
    }
}

// With less motion the settings panel only fades in (no bounce) and a fed output's puffs
// fade where they start (no drift); with full motion both move.
TEST(PlayForEveryone, LessMotionLeavesFadesOnly) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "less motion" : "full motion");
        HeadlessScene scene(5);
        UserModel::Instance->settings.ReducedMotion = reduced;
        UserModel::Instance->ApplySettings();

        UIManager::Instance->ShowPauseGameUI(true);
        const Node* panel = UIManager::Instance->pauseGameUI->scaleNote;
        ASSERT_NE(panel, nullptr);
        float grewTo = 0;
        for (int i = 0; i < 40; ++i) {
            scene.world().frame(HeadlessScene::kFrame);
            grewTo = std::max(grewTo, panel->localScale().x);
        }
        EXPECT_EQ(grewTo > 1.05f, !reduced) << "the panel grew to " << grewTo;
        UIManager::Instance->pauseGameUI->OnBack();

        BuildingBase* supply = scene.place("BuildingSupply", {0, 0, 0});
        float drift = 0;
        for (int i = 0; i < 120; ++i) {
            scene.world().frame(HeadlessScene::kFrame);
            const Vec3 port = supply->Out->localPosition();
            for (BuildingToken* puff : supply->characters) {
                drift = std::max(drift, std::abs(puff->tokenNode().localPosition().y - port.y));
            }
        }
        EXPECT_EQ(drift > 20, !reduced) << "the puffs drifted " << drift;
    }
}

// The win's payoff: with full motion its bars slide shut; with less motion they stand
// closed at once and fade in over the same time.
TEST(PlayForEveryone, WithLessMotionTheWinsBarsFadeInInsteadOfSliding) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "less motion" : "full motion");
        HeadlessScene scene(5);
        UserModel::Instance->settings.ReducedMotion = reduced;
        UserModel::Instance->ApplySettings();
        Node* bar = scene.gm->Win_shadow_bottom;
        ASSERT_NE(bar, nullptr);
        const auto* fade = bar->getComponent<FadeGroup>();
        ASSERT_NE(fade, nullptr);
        scene.gm->celebration().start();
        std::set<float> places;
        bool halfSeen = false;
        for (int i = 0; i < 240; ++i) { // the light, the bars, the stars and some
            scene.world().frame(HeadlessScene::kFrame);
            places.insert(bar->anchoredPosition().y);
            halfSeen = halfSeen || (fade->alpha() > 0.05f && fade->alpha() < 0.95f);
        }
        EXPECT_EQ(places.size() > 3, !reduced) << places.size() << " places";
        EXPECT_EQ(halfSeen, reduced);
        EXPECT_FLOAT_EQ(fade->alpha(), 1);
    }
}

// The outline a port picture is drawn with: the element of its first filled shape.
std::string outlineOf(const std::string& picture) {
    std::ifstream in(std::string(GLYPH_SOURCE_DIR "/assets/Pictures/") + picture + ".svg");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    const std::size_t shape = svg.find('<', svg.find("<svg") + 1);
    return shape == std::string::npos ? ""
                                      : svg.substr(shape + 1, svg.find(' ', shape) - shape - 1);
}

// Told apart without colour: an input port and an output port have outlines of their own,
// free or linked alike, and a flip's two states turn its arrow the other way round.
TEST(PlayForEveryone, PortsAndAFlipsStatesDifferInShapeNotOnlyInColour) {
    HeadlessScene scene(5);
    std::set<std::string> in, out;
    for (const std::string& p : scene.gm->dotInSprite) {
        in.insert(outlineOf(p));
    }
    for (const std::string& p : scene.gm->dotOutSprite) {
        out.insert(outlineOf(p));
    }
    ASSERT_EQ(in.size(), 1u) << "one outline for every input look";
    ASSERT_EQ(out.size(), 1u) << "one outline for every output look";
    EXPECT_NE(*in.begin(), *out.begin());
    EXPECT_FALSE(in.begin()->empty());

    BuildingBase* flip = scene.place("BuildingFlip", {0, 0, 0});
    const auto settle = [&] {
        for (int i = 0; i < 90; ++i) {
            scene.world().frame(HeadlessScene::kFrame);
        }
        return flip->spine->target()->localScale().x;
    };
    const float before = settle();
    const bool state = static_cast<BuildingToggle*>(flip)->state;
    scene.backend->fingerDown(0, flip->node().worldRect().center()); // a click turns it
    scene.backend->step();
    scene.backend->fingerUp(0);
    const float after = settle();
    ASSERT_NE(static_cast<BuildingToggle*>(flip)->state, state) << "the click reached it";
    EXPECT_LT(before * after, 0) << "the picture is mirrored: its arrow turns the other way";
}

} // namespace
} // namespace glyph

// The settings for every player in the real scene: the rows of the settings dialog change
// the stored settings and what the world shows, and a level played is felt on a device
// that can vibrate (a building put down, a link, the win) unless the player turned it off.
#include "platform/core/Node.h"
#include "platform/services/HeadlessDevice.h"
#include "player/UserModel.h"
#include "screens/PauseGameUI.h"
#include "screens/UIManager.h"
#include "support/HeadlessScene.h"
#include "support/PlayLevelZero.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

} // namespace
} // namespace glyph

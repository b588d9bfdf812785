// The ads in the real scene: the hint's rewarded price, the interstitial between levels and
// the banner on the menus, against the house ads of the headless backend.
#include "flow/GameManager.h"
#include "platform/services/HouseAds.h"
#include "platform/ui/Button.h"
#include "rules/BuildingResult.h"
#include "screens/HomeUI.h"
#include "screens/UIManager.h"
#include "services/AdsManager.h"

#include "support/HeadlessScene.h"

#include <gtest/gtest.h>

using namespace glyph;

namespace {

void press(World& world, const char* path) {
    Node* node = world.find(path);
    ASSERT_NE(node, nullptr) << path;
    node->getComponent<Button>()->invoke();
}

bool hinted(const GameManager& gm) {
    for (BuildingBase* r : gm.buildingResults) {
        if (static_cast<BuildingResult*>(r)->isHint) {
            return true;
        }
    }
    return false;
}

struct HintCase {
    const char* name;
    AdFill fill;
    double watched; // seconds the rewarded ad stays up; < 0: none is shown
};

void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.name;
}

class HintPrice : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintPrice, OnLevelThreeTheHintFollowsTheRewardedAnswer) {
    test::HeadlessScene scene(3);
    HouseAds& sdk = scene.backend->ads();
    sdk.setFill(GetParam().fill);
    auto run = [&](double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
            scene.backend->step();
        }
    };
    run(2); // initialised, the first loads in (or failed)
    ASSERT_FALSE(scene.gm->buildingResults.empty());
    press(scene.world(), "Canvas/GameplayUI/BtnHint");
    if (GetParam().watched < 0) {
        EXPECT_STREQ(sdk.showing(), "");
        EXPECT_TRUE(hinted(*scene.gm)) << "a failed ad never withholds the hint";
        return;
    }
    ASSERT_STREQ(sdk.showing(), "rewarded");
    run(GetParam().watched);
    EXPECT_FALSE(hinted(*scene.gm)) << "not while the ad is up";
    sdk.close();
    run(0.6);
    EXPECT_TRUE(hinted(*scene.gm)) << "given on the answer, true or false";
}

INSTANTIATE_TEST_SUITE_P(
    Ads, HintPrice,
    ::testing::Values(HintCase{"RewardEarned", AdFill::Fill, HouseAds::kRewardSeconds + 0.1},
                      HintCase{"ClosedEarly", AdFill::Fill, 1.0},
                      HintCase{"LoadFailed", AdFill::Fail, -1}, HintCase{"NoAds", AdFill::Off, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsScene, BannerOnTheMenusInterstitialBetweenLevels) {
    test::HeadlessScene scene(3);
    HouseAds& sdk = scene.backend->ads();
    auto run = [&](double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
            scene.backend->step();
        }
    };
    run(2);
    EXPECT_FALSE(sdk.bannerVisible()) << "hidden during play";
    scene.gm->OnShowLevel();
    run(1);
    EXPECT_TRUE(sdk.bannerVisible()) << "up on the level list";
    UIManager::Instance->currentUI->OnBack(); // back to the home screen
    run(1);
    EXPECT_TRUE(sdk.bannerVisible()) << "up on the home screen";
    static_cast<HomeUI*>(UIManager::Instance->homeUI)->OnPlay();
    run(1);
    EXPECT_FALSE(sdk.bannerVisible()) << "down again in the level";

    press(scene.world(), "Canvas/Win/Win_shadow_bottom/BtnNext");
    EXPECT_STREQ(sdk.showing(), "") << "no interstitial without a won level";
    scene.gm->isWin = true;
    press(scene.world(), "Canvas/Win/Win_shadow_bottom/BtnNext");
    EXPECT_STREQ(sdk.showing(), "interstitial");
}

} // namespace

// The ads in the real scene: the hint's rewarded price and its question, the interstitial
// between levels and the rule that spares a new player, and the banner on the menus, against
// the house ads of the headless backend.
#include "flow/GameManager.h"
#include "platform/services/HouseAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "player/UserModel.h"
#include "rules/BuildingResult.h"
#include "screens/HomeUI.h"
#include "screens/PopupUI.h"
#include "screens/UIManager.h"
#include "services/AdsManager.h"

#include "support/HeadlessScene.h"

#include <gtest/gtest.h>

using namespace glyph;

namespace {

// Runs the button's callback directly, with no finger or raycast, so whatever lies over the button
// does not matter. A failed ASSERT here leaves only this helper; the calling test goes on.
void press(World& world, const char* path) {
    Node* node = world.find(path);
    ASSERT_NE(node, nullptr) << path;
    node->getComponent<Button>()->invoke();
}

bool hinted(const GameManager& gm) {
    for (BuildingBase* r : gm.buildingResults) {
        // The cast is unchecked: it holds only while every entry of buildingResults is a
        // BuildingResult.
        if (static_cast<BuildingResult*>(r)->isHint) {
            return true;
        }
    }
    return false;
}

// What the player does with the question a rewarded ad brings.
enum class Answer { Yes, No, Back };

struct HintCase {
    const char* name;
    AdFill fill;
    Answer answer;
    double watched; // seconds the rewarded ad stays up; < 0: none is shown
};

void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.name;
}

class HintPrice : public ::testing::TestWithParam<HintCase> {};

// The card's "Complete it" is the hint: with an ad ready it first asks; only a yes shows the ad,
// and the hint comes on the ad's answer, whatever it is. With none ready there is no question and
// the hint comes at once. A no or the back key gives nothing, shows nothing and hands the back key
// to the level.
TEST_P(HintPrice, OnLevelThreeTheHintAsksThenFollowsTheRewardedAnswer) {
    const HintCase& c = GetParam();
    test::HeadlessScene scene(3);
    HouseAds& sdk = scene.backend->ads();
    sdk.setFill(c.fill);
    UIManager* ui = UIManager::Instance;
    auto run = [&](double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
            scene.backend->step();
        }
    };
    run(2); // initialised, the first loads in (or failed)
    ASSERT_FALSE(scene.gm->buildingResults.empty());
    press(scene.world(), "Canvas/GameplayUI/BtnHint");
    EXPECT_FALSE(hinted(*scene.gm)) << "the recipe comes first, for free";
    EXPECT_STREQ(sdk.showing(), "");
    press(scene.world(), "Canvas/RecipeCard/Fit/Panel/BtnComplete");
    if (c.fill != AdFill::Fill) {
        EXPECT_EQ(ui->currentUI, nullptr) << "no question without an ad to show";
        EXPECT_STREQ(sdk.showing(), "");
        EXPECT_TRUE(hinted(*scene.gm)) << "a failed ad never withholds the hint";
        return;
    }
    ASSERT_EQ(ui->currentUI, ui->popupUI) << "the question comes first";
    auto* popup = static_cast<PopupUI*>(ui->popupUI);
    EXPECT_EQ(popup->messText->text, "Watch an ad to complete\nthis letter?");
    run(1);
    EXPECT_STREQ(sdk.showing(), "") << "no ad before the answer";
    EXPECT_FALSE(hinted(*scene.gm));
    switch (c.answer) {
    case Answer::Yes:
        press(scene.world(), "Canvas/PopupUI/Fit/Panel/BtnYes");
        break;
    case Answer::No:
        press(scene.world(), "Canvas/PopupUI/Fit/Panel/BtnNo");
        break;
    case Answer::Back:
        scene.world().input().backKey();
        break;
    }
    run(1); // the question fades out
    EXPECT_EQ(ui->currentUI, nullptr) << "the back key is the level's again";
    if (c.watched < 0) {
        run(HouseAds::kRewardSeconds + 1);
        EXPECT_STREQ(sdk.showing(), "");
        EXPECT_TRUE(sdk.shown().empty());
        EXPECT_FALSE(hinted(*scene.gm)) << "a no gives nothing";
        EXPECT_TRUE(scene.gm->isPlaying);
        EXPECT_FALSE(scene.gm->isWin);
        return;
    }
    ASSERT_STREQ(sdk.showing(), "rewarded");
    run(c.watched);
    EXPECT_FALSE(hinted(*scene.gm)) << "not while the ad is up";
    sdk.close();
    run(0.6);
    EXPECT_TRUE(hinted(*scene.gm)) << "given on the answer, true or false";
}

INSTANTIATE_TEST_SUITE_P(Ads, HintPrice,
                         ::testing::Values(HintCase{"RewardEarned", AdFill::Fill, Answer::Yes,
                                                    HouseAds::kRewardSeconds + 0.1},
                                           HintCase{"ClosedEarly", AdFill::Fill, Answer::Yes, 1.0},
                                           HintCase{"SaidNo", AdFill::Fill, Answer::No, -1},
                                           HintCase{"BackKeyDuringTheQuestion", AdFill::Fill,
                                                    Answer::Back, -1},
                                           HintCase{"LoadFailed", AdFill::Fail, Answer::Yes, -1},
                                           HintCase{"NoAds", AdFill::Off, Answer::Yes, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdsScene, BannerOnTheMenusAndDownInTheLevel) {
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
}

struct PacingCase {
    const char* name;
    bool fifthLevelWon;
    bool firstSession;
    double secondsIn; // into the run when Next is pressed
    bool interstitial;
};

void PrintTo(const PacingCase& c, std::ostream* os) {
    *os << c.name;
}

class InterstitialPacing : public ::testing::TestWithParam<PacingCase> {};

// The banner's Next on a won level asks for an interstitial only once the player is no
// longer new: the fifth level won, and past the first three minutes of the first session.
TEST_P(InterstitialPacing, NextOnAWonLevelAsksForOneOnlyOnceThePlayerIsNotNew) {
    const PacingCase& c = GetParam();
    test::HeadlessScene scene(3);
    HouseAds& sdk = scene.backend->ads();
    UserModel* model = UserModel::Instance;
    auto run = [&](double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
            scene.backend->step();
        }
    };
    ASSERT_TRUE(model->isFirstSession) << "the headless store starts empty";
    model->isFirstSession = c.firstSession;
    if (c.fifthLevelWon) {
        model->userData.updateComplete(4);
    }
    run(c.secondsIn - scene.world().time().realTime);
    press(scene.world(), "Canvas/Win/Win_shadow_bottom/BtnNext");
    EXPECT_STREQ(sdk.showing(), "") << "no interstitial without a won level";
    EXPECT_EQ(model->userData.CurrentLevel, 3);
    scene.gm->isWin = true;
    press(scene.world(), "Canvas/Win/Win_shadow_bottom/BtnNext");
    EXPECT_EQ(model->userData.CurrentLevel, 4) << "the next level, ad or not";
    EXPECT_STREQ(sdk.showing(), c.interstitial ? "interstitial" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Ads, InterstitialPacing,
    ::testing::Values(PacingCase{"ReturningPlayer", true, false, 2, true},
                      PacingCase{"FifthLevelNotWon", false, false, 2, false},
                      PacingCase{"FirstSessionEarly", true, true, 2, false},
                      PacingCase{"FirstSessionJustUnderThreeMinutes", true, true, 179.5, false},
                      PacingCase{"FirstSessionAfterThreeMinutes", true, true, 180.5, true},
                      PacingCase{"FirstSessionLateFifthNotWon", false, true, 181, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

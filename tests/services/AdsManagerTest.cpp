// The ads manager on the virtual clock against the house SDK in its recording form.
#include "services/AdsManager.h"

#include "platform/core/World.h"
#include "platform/services/HeadlessDevice.h"
#include "platform/services/HouseAds.h"
#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace glyph;

namespace {

// The same step that run() counts in, 60 to the second; the two must change together.
constexpr double kFrame = 1.0 / 60.0;

// A world with a headless device and the house SDK behind its services. The manager is not made
// here, so a test can change the SDK or send requests first. Time passes only through run(), so
// long waits cost no real time.
class Ads : public ::testing::Test {
protected:
    // The SDK is built from the world and the device from its clock, so the world must stay
    // declared before both. The services keep plain pointers to these members.
    explicit Ads(AdFill fill = AdFill::Fill) : sdk(world, fill) {
        world.log().setSink(nullptr);
        world.services().ads = &sdk;
        world.services().device = &device;
    }

    // The manager's ad objects go before the SDK they came from.
    ~Ads() override {
        if (ads) {
            world.destroyImmediate(&ads->node());
        }
    }

    AdsManager* make() {
        ads = world.createNode("AdsManager")->addComponent<AdsManager>();
        return ads;
    }

    void run(double seconds) {
        // Rounded to whole frames: 0.45 s is 27 frames, and run(kFrame) is exactly one. Without
        // the 0.5, a product just below a whole number would lose a frame.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            world.frame(kFrame);
        }
    }

    // Made, then run until initialised and the first loads are in.
    void ready() {
        make();
        run(0.1);
        // Two waits in a row: the SDK reports after its delay and the manager follows 0.1 s later,
        // then the first loads take the same delay again. With a failing SDK the loads have failed
        // by now, but initialisation still succeeds.
        run(sdk.loadDelay + 0.1 + sdk.loadDelay + 0.1);
        ASSERT_TRUE(ads->isInitialize);
    }

    // Compares whole lines, so a trailing space in the text counts.
    int count(const std::string& text) {
        int n = 0;
        for (const LogLine& line : world.log().lines()) {
            n += line.text == text ? 1 : 0;
        }
        return n;
    }

    // The log line written for each new banner stands in for a counter, as a failed banner is no
    // longer there to be counted.
    int bannersMade() { return count("Vexo adsmanager Banner : initBanner: "); }

    bool logged(const std::string& text) {
        for (const LogLine& line : world.log().lines()) {
            if (line.text == text) {
                return true;
            }
        }
        return false;
    }

    World world;
    HeadlessDevice device{world.time()};
    HouseAds sdk;
    AdsManager* ads = nullptr;
};

// The SDK itself starts normally here; it is the loads that fail.
class FailingAds : public Ads {
protected:
    FailingAds() : Ads(AdFill::Fail) {}
};

TEST_F(Ads, InitialisesAfterTheSdkAndLoadsTheFirstAdsAhead) {
    make();
    // Falls between the SDK's report and the manager's own 0.1 s wait; the next 0.1 s takes it
    // past that.
    run(sdk.loadDelay + 0.05);
    EXPECT_FALSE(ads->isInitialize) << "0.1 s after the SDK's report, not at once";
    run(0.1);
    EXPECT_TRUE(ads->isInitialize);
    EXPECT_TRUE(logged("Vexo adsmanager Initialize : Done"));
    EXPECT_TRUE(logged("Vexo adsmanager Interstitial : initInterstitial"));
    EXPECT_TRUE(logged("Vexo adsmanager Rewarded : initRewarded"));
    run(sdk.loadDelay + 0.05);
    EXPECT_TRUE(ads->interstitial->IsLoaded());
    EXPECT_TRUE(ads->rewardedAd->IsLoaded());
    // 55 units at 160 dots per inch: at 320 dpi the banner would be 110 pixels high.
    EXPECT_EQ(ads->adBannerSize, device.dpi() / 160.0f * 55.0f);
}

TEST_F(Ads, RequestsBeforeInitialisationAreDropped) {
    make();
    // One frame lets the manager start, but the SDK has not reported yet.
    run(kFrame);
    ads->ShowBanner(true);
    ads->ShowInterstitial();
    // A list records how often the callback ran as well as what it was given, so a second answer
    // would show.
    std::vector<bool> answers;
    ads->ShowRewardedAd(PlayerAnswer::Yes, [&](bool r) { answers.push_back(r); });
    EXPECT_EQ(answers, std::vector<bool>{false}) << "answered false at once";
    EXPECT_FALSE(ads->isShowBanner) << "not even recorded";
    EXPECT_TRUE(sdk.shown().empty());
    EXPECT_EQ(sdk.loads(), 0);
}

TEST_F(Ads, InterstitialGapHoldsBackTheNextFor119Seconds) {
    ready();
    EXPECT_LE(ads->InterAdCountDown, 0.0f) << "the gap starts at 0";
    ads->ShowInterstitial(); // the first request is not held back
    ASSERT_STREQ(sdk.showing(), "interstitial");
    EXPECT_FLOAT_EQ(ads->InterAdCountDown, 119.0f);
    sdk.close();
    // 3600 frames take the gap from 119 to about 59.
    run(60);
    ASSERT_TRUE(ads->interstitial->IsLoaded()) << "reloaded 0.5 s after closing";
    const std::size_t lines = world.log().lines().size();
    ads->ShowInterstitial();
    EXPECT_STREQ(sdk.showing(), "") << "refused at 60 s";
    EXPECT_EQ(world.log().lines().size(), lines + 1) << "only its own line";
    EXPECT_NEAR(ads->InterAdCountDown, 59.0f, 0.05f); // a float counted down frame by frame
    // Checks the start of the line only. The rounding of the countdown may leave 58.99 or 59.01,
    // and both begin with 5.
    EXPECT_EQ(world.log().lines().back().text.rfind(
                  "Vexo adsmanager Interstitial: ShowInterstitial: 5", 0),
              0u);
    // The total is now 119.1 s, just past the gap. The countdown stops at the first frame that
    // takes it below zero, so it can overshoot by one frame at most.
    run(59.1);
    EXPECT_LT(ads->InterAdCountDown, 0.0f);
    EXPECT_GT(ads->InterAdCountDown, -kFrame - 1e-6) << "stops just below zero";
    ads->ShowInterstitial();
    EXPECT_STREQ(sdk.showing(), "interstitial");
}

// How a shown rewarded ad answers: closed after or before the reward.
struct RewardCase {
    const char* name;
    double watched; // seconds before it is closed
    // What the callback must be given.
    bool answer;
};

// GoogleTest finds this by the argument's type and prints the name; otherwise it would show the
// struct as raw bytes.
void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.name;
}

class RewardedAnswers : public Ads, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedAnswers, OnceHalfASecondAfterClosing) {
    ready();
    std::vector<bool> answers;
    ads->ShowRewardedAd(PlayerAnswer::Yes, [&](bool r) { answers.push_back(r); });
    ASSERT_STREQ(sdk.showing(), "rewarded");
    run(GetParam().watched);
    sdk.close();
    // 27 frames, then 6 more: the answer has to come between 0.45 s and 0.55 s after closing.
    run(0.45);
    EXPECT_TRUE(answers.empty()) << "not before 0.5 s";
    run(0.1);
    EXPECT_EQ(answers, std::vector<bool>{GetParam().answer});
    EXPECT_TRUE(logged(std::string("Vexo adsmanager Rewarded : HandleRewardedAdClosed: ") +
                       (GetParam().answer ? "True" : "False")));
    // Long enough for a second answer to show up, and for the next ad to load.
    run(2);
    EXPECT_EQ(answers.size(), 1u) << "once per shown ad";
    EXPECT_TRUE(ads->rewardedAd->IsLoaded()) << "the next one loaded ahead";
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. The first case closes before the reward is due, the second 0.1 s after it.
INSTANTIATE_TEST_SUITE_P(Ads, RewardedAnswers,
                         ::testing::Values(RewardCase{"ClosedEarly", 2.0, false},
                                           RewardCase{"WatchedThrough",
                                                      HouseAds::kRewardSeconds + 0.1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a yes puts the ad up: a no, with one loaded and ready, answers false at once and
// leaves the ad loaded for the next question.
TEST_F(Ads, RewardedOnANoShowsNothingAndAnswersFalse) {
    ready();
    ASSERT_TRUE(ads->rewardedReady());
    const int loads = sdk.loads();
    std::vector<bool> answers;
    ads->ShowRewardedAd(PlayerAnswer::No, [&](bool r) { answers.push_back(r); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    // Longer than a whole ad, so an ad put up late or a second answer would be noticed.
    run(HouseAds::kRewardSeconds + 1);
    EXPECT_STREQ(sdk.showing(), "");
    EXPECT_TRUE(sdk.shown().empty());
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(sdk.loads(), loads);
    EXPECT_TRUE(ads->rewardedReady());
}

// Differs from the other refusals: before initialisation and after a failed load the callback gets
// false at once, but while the first load is on its way it is not called at all.
TEST_F(Ads, RewardedBeforeAnyLoadIsInDoesNothing) {
    make();
    run(sdk.loadDelay + 0.15); // initialised, the first load still on its way
    ASSERT_TRUE(ads->isInitialize);
    ASSERT_FALSE(ads->rewardedReady());
    int calls = 0;
    ads->ShowRewardedAd(PlayerAnswer::Yes, [&](bool) { ++calls; });
    run(3);
    EXPECT_EQ(calls, 0);
}

TEST_F(FailingAds, RewardedAfterAFailedLoadAnswersFalseAndReloads) {
    ready();
    EXPECT_EQ(ads->RewardedRetry, 1);
    EXPECT_TRUE(logged(std::string("Vexo adsmanager Rewarded : HandleRewardedAdFailedToLoad: ") +
                       HouseAds::kFailText));
    const int loads = sdk.loads();
    std::vector<bool> answers;
    ads->ShowRewardedAd(PlayerAnswer::Yes, [&](bool r) { answers.push_back(r); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    // The refused request itself starts a new load. That load fails too, yet the retry count does
    // not go beyond 1.
    EXPECT_EQ(sdk.loads(), loads + 1);
    run(20);
    EXPECT_EQ(ads->RewardedRetry, 1) << "stays 1";
}

TEST_F(FailingAds, BannerFailureHidesClearsAndSpendsARetry) {
    ready();
    ads->ShowBanner(true);
    ASSERT_TRUE(ads->isBannerInited);
    run(sdk.loadDelay + 0.05);
    EXPECT_TRUE(logged(std::string("Vexo adsmanager Banner : BannerAdLoadFailedEvent: ") +
                       HouseAds::kFailText));
    EXPECT_TRUE(ads->isShowBanner);
    run(0.1);
    EXPECT_FALSE(ads->isShowBanner) << "the request is cleared 0.1 s later";
    // The failed banner is given up within this time. Its request was cleared before that, so no
    // new one is made.
    run(15);
    EXPECT_EQ(ads->bannerRetry, 1);
    EXPECT_FALSE(ads->isBannerInited);
    EXPECT_EQ(bannersMade(), 1) << "no new banner without a request in between";
}

TEST_F(FailingAds, BannerRequestInBetweenReloadsAndThreeFailuresEndIt) {
    ready();
    ads->ShowBanner(true);
    for (int failure = 1; failure <= 3; ++failure) {
        // Waits past the 0.1 s after which a failure clears the request; asked any earlier, the
        // request below would be wiped too.
        run(sdk.loadDelay + 0.2);
        ads->ShowBanner(true); // finds the failed view, records itself
        run(15);
        EXPECT_EQ(ads->bannerRetry, failure);
        // After failures 1 and 2 the request brings a new banner, making 2 and then 3 in all. The
        // third failure uses up the last retry, so the number stays at 3.
        EXPECT_EQ(bannersMade(), failure < 3 ? failure + 1 : 3) << "failure " << failure;
    }
    ads->ShowBanner(true);
    run(20);
    EXPECT_EQ(ads->bannerRetry, 3);
    EXPECT_FALSE(ads->isBannerInited) << "no banner again this run";
}

TEST_F(Ads, BannerShowsWhenLoadedAndFollowsTheLastRequest) {
    ready();
    ads->ShowBanner(true);
    // Only recorded for now: when the load completes, the banner stays hidden because the latest
    // request says so. The later request shows the same banner without loading it again.
    ads->ShowBanner(false); // arrives while it loads
    run(sdk.loadDelay + 0.15);
    EXPECT_FALSE(sdk.bannerVisible());
    ads->ShowBanner(true);
    EXPECT_TRUE(sdk.bannerVisible());
    EXPECT_EQ(sdk.loads(), 3) << "one banner, loaded once, besides the two ahead";
}

TEST_F(Ads, OffNeverInitialises) {
    // Must come before make(), so that the manager meets an SDK that is already off.
    sdk.setFill(AdFill::Off);
    make();
    run(5);
    EXPECT_FALSE(ads->isInitialize);
    // Empty until answered, so a callback that never ran cannot pass for a false.
    std::optional<bool> answer;
    ads->ShowRewardedAd(PlayerAnswer::Yes, [&](bool r) { answer = r; });
    EXPECT_EQ(answer, false);
}

} // namespace

#pragma once

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/services/AdsSdk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace glyph {

// The player's answer to the question before a rewarded ad.
enum class PlayerAnswer { No, Yes };

// Banner, interstitial and rewarded ads through the ads SDK: initialises it on the first
// frame, loads each format, reloads after an ad closes, retries failed loads on fixed delays
// and counts, and logs its steps and the SDK's events. Only the scene's controls call the
// three requests. One per scene: a second one destroys its own node at creation.
class AdsManager : public Component, public SingleInstance<AdsManager> {
public:
    AdsManager();
    ~AdsManager() override;

    // The SDK; when left null, the world's own is taken at creation. Without one the manager
    // never initialises.
    AdsSdk* sdk = nullptr;

    bool isInitialize = false;
    std::string AndroidBanner;
    std::string AndroidInterstitial;
    std::string AndroidRewarded;

    bool isBannerInited = false;
    bool isShowBanner = false;
    std::unique_ptr<BannerView> bannerView;
    std::int32_t bannerRetry = 0;
    float adBannerSize = 0; // pixels of a 55 dp strip

    std::unique_ptr<InterstitialAd> interstitial;
    std::int32_t InterRetry = 0;
    float InterAdCountDown = 0;
    std::int32_t interstitial_interval = 119;

    std::unique_ptr<RewardedAd> rewardedAd;
    std::int32_t RewardedRetry = 0;
    bool isReward = false;
    std::function<void(bool)> OnDoneRewarded;

    void ShowBanner(bool isShow);
    void ShowInterstitial();
    // Shows a rewarded ad only on the player's yes, asked just before: on a no nothing is
    // shown or loaded and `onDone` (if given) answers false at once.
    void ShowRewardedAd(PlayerAnswer answer, std::function<void(bool)> onDone);
    void InitAd();

    // Whether a yes would put a rewarded ad on the screen now (one is loaded).
    bool rewardedReady() const;

    // Runs `action` once after `waitTime` seconds of game time, on this manager.
    template <class F> RoutineHandle DelayCall(float waitTime, F&& action) {
        return world().routines().delayedCall(this, static_cast<double>(waitTime),
                                              std::forward<F>(action));
    }

    // --- the SDK's events ---
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& args);
    void HandleOnAdOpened() {}
    void HandleOnAdClosed() {}
    void HandleOnInterstitialAdLoaded();
    void HandleOnInterstitialAdFailedToLoad(const std::string& args);
    void HandleOnInterstitialAdOpened(const std::string& args);
    void HandleOnInterstitialAdClosed();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string* error);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string* error);
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    void initBanner();
    void initInterstitial();
    void initRewarded();
    void OnBannerLoadSuccess();
    void OnBannerLoadFailed();
    void log(const std::string& line);

    // Outlived by the SDK's completion call if the manager goes first.
    std::shared_ptr<AdsManager*> self_;
};

} // namespace glyph

/*
 * Drives three ad formats through one SDK object. InitAd starts the SDK, and its completion, after
 * a short delay, sets isInitialize and loads an interstitial and a rewarded ad ahead; the banner
 * is created when it is first asked for. Until isInitialize is set, requests show nothing. Each
 * init method makes a new ad object, attaches the handlers and then loads, and the handlers
 * schedule follow-up work with DelayCall. The countdown, the retry counters and the reward flag
 * carry state between those calls.
 */
#include "services/AdsManager.h"

#include "base/FloatText.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"

#include <charconv>
#include <memory>
#include <string>

namespace glyph {

namespace {

constexpr const char* kPrefix = "Vexo adsmanager ";

// The float's general form: the shortest text that reads back as the same value.
std::string general(float value) {
    char text[32];
    const auto [end, ec] = floatToChars(text, text + sizeof text, value);
    // A failed conversion gives "0", so the log line can still be written.
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

} // namespace

// The shared cell holds a pointer back to this manager. The SDK's completion call holds it weakly
// and the destructor nulls it, so a late call can tell that the manager is gone.
AdsManager::AdsManager() : self_(std::make_shared<AdsManager*>(this)) {}

AdsManager::~AdsManager() {
    *self_ = nullptr;
}

void AdsManager::log(const std::string& line) {
    world().log().info(kPrefix + line);
}

void AdsManager::onCreate() {
    if (!claimInstance()) {
        return;
    }
    if (!sdk) {
        sdk = world().services().ads;
    }
}

void AdsManager::onStart() {
    // A duplicate must not start the SDK a second time.
    if (isDuplicate()) {
        return;
    }
    const Device* device = world().services().device;
    // Turns 55 density-independent units into pixels: 160 dpi gives 55, 320 dpi gives 110. Without
    // a device 160 is assumed.
    adBannerSize = (device ? device->dpi() : 160.0f) / 160.0f * 55.0f;
    InitAd();
}

void AdsManager::onUpdate() {
    // Counts down until it has dropped below zero and then rests there; only a value above zero
    // holds an interstitial back.
    if (InterAdCountDown >= 0) {
        InterAdCountDown -= world().time().deltaTime;
    }
}

void AdsManager::InitAd() {
    if (!sdk) {
        return;
    }
    std::weak_ptr<AdsManager*> self = self_;
    sdk->Initialize([self] {
        const auto alive = self.lock();
        AdsManager* manager = alive ? *alive : nullptr;
        // An inactive node ends the start here: isInitialize stays false and no ad is loaded.
        if (!manager || !manager->node().activeInHierarchy()) {
            return;
        }
        manager->DelayCall(0.1f, [manager] {
            manager->log("Initialize : Done");
            // Must come before the two loads, which return at once while it is false.
            manager->isInitialize = true;
            // The first ads are loaded ahead, so the first requests can find one ready.
            manager->initInterstitial();
            manager->initRewarded();
        });
    });
}

// --- banner ---

void AdsManager::ShowBanner(bool isShow) {
    if (!isInitialize) {
        return;
    }
    // Noted even while a load is under way, since OnBannerLoadSuccess applies the latest wish when
    // the ad arrives.
    isShowBanner = isShow;
    if (isBannerInited) {
        if (bannerView) {
            if (isShow) {
                bannerView->Show();
            } else {
                bannerView->Hide();
            }
        }
        return;
    }
    if (isShow && bannerRetry <= 2) {
        initBanner();
    }
}

void AdsManager::initBanner() {
    log("Banner : initBanner: ");
    // Marks that a load has begun, not that it succeeded; further ShowBanner calls then act on
    // this view instead of making another.
    isBannerInited = true;
    if (bannerView) {
        bannerView->Destroy();
    }
    bannerView = sdk->CreateBannerView(AndroidBanner, AdSize::Banner, AdPosition::Bottom);
    // The handlers are attached before LoadAd, so an early answer is not missed.
    bannerView->OnLoaded = [this] { HandleOnAdLoaded(); };
    bannerView->OnFailedToLoad = [this](const std::string& args) { HandleOnAdFailedToLoad(args); };
    bannerView->OnOpening = [this] { HandleOnAdOpened(); };
    bannerView->OnClosed = [this] { HandleOnAdClosed(); };
    bannerView->LoadAd(AdRequest{});
}

void AdsManager::HandleOnAdLoaded() {
    log("Banner : HandleOnAdLoaded: ");
    DelayCall(0.1f, [this] { OnBannerLoadSuccess(); });
}

void AdsManager::HandleOnAdFailedToLoad(const std::string& args) {
    log("Banner : BannerAdLoadFailedEvent: " + args);
    DelayCall(0.1f, [this] { OnBannerLoadFailed(); });
    DelayCall(15.0f, [this] {
        isBannerInited = false;
        if (bannerRetry <= 2) {
            ++bannerRetry;
            ShowBanner(isShowBanner);
        }
    });
}

void AdsManager::OnBannerLoadSuccess() {
    ShowBanner(isShowBanner);
}

void AdsManager::OnBannerLoadFailed() {
    ShowBanner(false);
}

// --- interstitial ---

void AdsManager::ShowInterstitial() {
    if (!isInitialize) {
        return;
    }
    log("Interstitial: ShowInterstitial: " + general(InterAdCountDown));
    if (InterAdCountDown > 0) {
        return;
    }
    if (interstitial && interstitial->IsLoaded()) {
        // The interval starts when the ad is shown, not when it closes: with 119, requests during
        // the next 119 seconds of counted frame time return above.
        InterAdCountDown = static_cast<float>(interstitial_interval);
        interstitial->Show();
        return;
    }
    // While this is 0 no load has failed, and a request starts none of its own: loading is left to
    // initialisation and to the closing of the last ad.
    if (InterRetry >= 1) {
        initInterstitial();
    }
}

void AdsManager::initInterstitial() {
    if (!isInitialize) {
        return;
    }
    log("Interstitial : initInterstitial");
    if (interstitial) {
        interstitial->Destroy();
    }
    interstitial = sdk->CreateInterstitialAd(AndroidInterstitial);
    interstitial->OnLoaded = [this] { HandleOnInterstitialAdLoaded(); };
    interstitial->OnFailedToLoad = [this](const std::string& args) {
        HandleOnInterstitialAdFailedToLoad(args);
    };
    interstitial->OnOpening = [this](const std::string& args) {
        HandleOnInterstitialAdOpened(args);
    };
    interstitial->OnClosed = [this] { HandleOnInterstitialAdClosed(); };
    interstitial->LoadAd(AdRequest{});
}

void AdsManager::HandleOnInterstitialAdLoaded() {
    log("Interstitial : HandleOnInterstitialAdLoaded: ");
}

void AdsManager::HandleOnInterstitialAdFailedToLoad(const std::string& args) {
    log("Interstitial : HandleOnInterstitialAdFailedToLoad: " + args);
    // Allows one automatic retry, 15 seconds after the first failure. The counter then stays at 1,
    // so after later failures a new load waits for a call to ShowInterstitial.
    if (InterRetry <= 0) {
        InterRetry = 1;
        DelayCall(15.0f, [this] { initInterstitial(); });
    }
}

void AdsManager::HandleOnInterstitialAdOpened(const std::string& args) {
    log("Interstitial : HandleOnInterstitialAdOpened: " + args);
}

void AdsManager::HandleOnInterstitialAdClosed() {
    log("Interstitial : HandleOnInterstitialAdClosed: ");
    // The delay moves the reload out of the SDK's closing call, because initInterstitial destroys
    // the very ad object that is making that call.
    DelayCall(0.5f, [this] { initInterstitial(); });
}

// --- rewarded ---

bool AdsManager::rewardedReady() const {
    return isInitialize && rewardedAd && rewardedAd->IsLoaded();
}

void AdsManager::ShowRewardedAd(PlayerAnswer answer, std::function<void(bool)> onDone) {
    if (answer != PlayerAnswer::Yes || !isInitialize) {
        if (onDone) {
            onDone(false);
        }
        return;
    }
    if (rewardedAd && rewardedAd->IsLoaded()) {
        // The callback and the flag are set before Show, so the events that follow find this
        // request's callback and no reward left from an earlier ad.
        OnDoneRewarded = std::move(onDone);
        isReward = false;
        rewardedAd->Show();
        return;
    }
    if (RewardedRetry >= 1) {
        if (onDone) {
            onDone(false);
        }
        initRewarded();
    }
}

void AdsManager::initRewarded() {
    if (!isInitialize) {
        return;
    }
    log("Rewarded : initRewarded");
    // The assignment deletes the previous ad object, and its handlers go with it.
    rewardedAd = sdk->CreateRewardedAd(AndroidRewarded);
    rewardedAd->OnLoaded = [this] { HandleRewardedAdLoaded(); };
    rewardedAd->OnFailedToLoad = [this](const std::string* error) {
        HandleRewardedAdFailedToLoad(error);
    };
    rewardedAd->OnOpening = [this] { HandleRewardedAdOpening(); };
    rewardedAd->OnFailedToShow = [this](const std::string* error) {
        HandleRewardedAdFailedToShow(error);
    };
    rewardedAd->OnUserEarnedReward = [this] { HandleUserEarnedReward(); };
    rewardedAd->OnClosed = [this] { HandleRewardedAdClosed(); };
    rewardedAd->LoadAd(AdRequest{});
}

void AdsManager::HandleRewardedAdLoaded() {
    log("Rewarded : HandleRewardedAdLoaded");
}

void AdsManager::HandleRewardedAdFailedToLoad(const std::string* error) {
    log("Rewarded : HandleRewardedAdFailedToLoad: " + (error ? *error : std::string()));
    // One automatic retry, as for the interstitial. Afterwards a yes that finds no loaded ad
    // answers false and starts a new load from ShowRewardedAd.
    if (RewardedRetry <= 0) {
        RewardedRetry = 1;
        DelayCall(15.0f, [this] { initRewarded(); });
    }
}

void AdsManager::HandleRewardedAdOpening() {
    log("Rewarded : HandleRewardedAdOpening");
}

void AdsManager::HandleRewardedAdFailedToShow(const std::string* error) {
    if (OnDoneRewarded) {
        // A copy: the answer may ask for the next rewarded ad, which replaces the callback.
        const std::function<void(bool)> done = OnDoneRewarded;
        done(false);
    }
    log("Rewarded : HandleRewardedAdFailedToShow: " + (error ? *error : std::string()));
}

void AdsManager::HandleUserEarnedReward() {
    log("Rewarded : HandleUserEarnedReward");
    // Only noted here; the caller hears of it from HandleRewardedAdClosed.
    isReward = true;
}

void AdsManager::HandleRewardedAdClosed() {
    DelayCall(0.5f, [this] {
        // The next ad starts loading before the callback runs. isReward is read after the delay,
        // so a reward reported within half a second after closing still counts.
        initRewarded();
        log(std::string("Rewarded : HandleRewardedAdClosed: ") + (isReward ? "True" : "False"));
        if (OnDoneRewarded) {
            const std::function<void(bool)> done = OnDoneRewarded;
            done(isReward);
        }
    });
}

} // namespace glyph

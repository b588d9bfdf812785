/*
 * Runs a pretend ad network on the world's routine scheduler. LoadAd schedules one delayed call,
 * which reads the fill setting and then fires the loaded or the failed handler. The ad objects
 * report to HouseAds, which tracks the visible banner and the full-screen ad that is up, records
 * what was shown and drives the optional art. The delayed calls hold plain pointers to their ads,
 * so an ad stops its pending routines when it is destroyed, and HouseAds must outlive the ads it
 * creates.
 */
#include "platform/services/HouseAds.h"

#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/services/HouseAdsArt.h"

#include <utility>

namespace glyph {

namespace {

// Calls a copy: the handler may drop the ad object that holds it.
template <class F, class... A> void fire(const F& handler, A&&... args) {
    if (handler) {
        F call = handler;
        call(std::forward<A>(args)...);
    }
}

// Objects with static life, because OnFailedToShow is handed a pointer to the text.
const std::string kNotReady = "Code: 4, Message: The ad is not ready to be shown";
const std::string kBusy = "Code: 5, Message: Another ad is being shown";

} // namespace

// A full-screen ad that is up: closed by its button or by HouseAds::close.
struct HouseAds::FullScreen {
    virtual ~FullScreen() = default;
    virtual const char* format() const = 0;
    virtual void closeNow() = 0;
    virtual double rewardLeft() const { return 0; }
};

// On the screen only while loaded, wanted and not destroyed. Show before the load completes is
// remembered in wanted, and the banner then goes up when the load succeeds.
struct HouseAds::Banner : BannerView {
    explicit Banner(HouseAds& owner) : sdk(owner) {}
    ~Banner() override {
        sdk.world_.routines().stop(pending);
        sdk.bannerShown(this, false);
    }
    void LoadAd(const AdRequest&) override {
        if (destroyed) {
            return;
        }
        RoutineScheduler& r = sdk.world_.routines();
        // A new load replaces the one still waiting, and a visible banner goes down until the new
        // load succeeds.
        r.stop(pending);
        sdk.countLoad();
        loaded = false;
        update();
        pending = r.delayedCall(nullptr, sdk.loadDelay, [this] {
            // Read when the delay ends, so a setFill during the wait still decides this load; Fail
            // and Off both end in OnFailedToLoad.
            if (sdk.fill_ == AdFill::Fill) {
                loaded = true;
                // Goes up before OnLoaded runs, so a Hide called from that handler has the last
                // word.
                update();
                fire(OnLoaded);
            } else {
                fire(OnFailedToLoad, std::string(kFailText));
            }
        });
    }
    void Show() override {
        wanted = true;
        update();
    }
    void Hide() override {
        wanted = false;
        update();
    }
    void Destroy() override {
        sdk.world_.routines().stop(pending);
        destroyed = true;
        update();
    }
    void update() { sdk.bannerShown(this, loaded && wanted && !destroyed); }

    HouseAds& sdk;
    RoutineHandle pending{};
    bool loaded = false;
    bool wanted = false;
    bool destroyed = false;
};

namespace {

// Loading shared by the two full-screen formats.
struct Loader {
    RoutineHandle pending{};
    bool loaded = false;
};

} // namespace

// Two bases: the game holds the InterstitialAd side, while HouseAds keeps the FullScreen side in
// showing_.
struct HouseInterstitial : InterstitialAd, HouseAds::FullScreen {
    HouseInterstitial(HouseAds& owner, World& world) : sdk(owner), world(world) {}
    ~HouseInterstitial() override { Destroy(); }
    const char* format() const override { return "interstitial"; }
    void LoadAd(const AdRequest&) override;
    bool IsLoaded() const override { return load.loaded; }
    void Show() override;
    void Destroy() override;
    void closeNow() override;

    HouseAds& sdk;
    World& world;
    Loader load;
    bool destroyed = false;
};

struct HouseRewarded : RewardedAd, HouseAds::FullScreen {
    HouseRewarded(HouseAds& owner, World& world) : sdk(owner), world(world) {}
    ~HouseRewarded() override;
    const char* format() const override { return "rewarded"; }
    void LoadAd(const AdRequest&) override;
    bool IsLoaded() const override { return load.loaded; }
    void Show() override;
    void closeNow() override;
    double rewardLeft() const override;

    HouseAds& sdk;
    World& world;
    Loader load;
    RoutineHandle reward{};
    // Game time at which the reward is due; set by Show.
    double rewardAt = 0;
    bool earned = false;
};

HouseAds::HouseAds(World& world, AdFill fill) : world_(world), fill_(fill) {}

HouseAds::~HouseAds() = default;

void HouseAds::Initialize(std::function<void()> onComplete) {
    // The handler is dropped here, so a later setFill does not revive this call.
    if (fill_ == AdFill::Off) {
        return; // no ads at all: the SDK never comes up
    }
    world_.routines().delayedCall(nullptr, loadDelay,
                                  [call = std::move(onComplete)] { fire(call); });
}

std::unique_ptr<BannerView> HouseAds::CreateBannerView(std::string_view, AdSize, AdPosition) {
    return std::make_unique<Banner>(*this);
}

std::unique_ptr<InterstitialAd> HouseAds::CreateInterstitialAd(std::string_view) {
    return std::make_unique<HouseInterstitial>(*this, world_);
}

std::unique_ptr<RewardedAd> HouseAds::CreateRewardedAd(std::string_view) {
    return std::make_unique<HouseRewarded>(*this, world_);
}

void HouseAds::setOverlay(Node* parent) {
    // The art starts hidden and hears only of later changes, so the overlay belongs in place
    // before the first ad is shown.
    art_ = parent ? std::make_unique<HouseAdsArt>(*parent, *this) : nullptr;
}

bool HouseAds::bannerVisible() const {
    return visibleBanner_ != nullptr;
}

const char* HouseAds::showing() const {
    return showing_ ? showing_->format() : "";
}

bool HouseAds::close() {
    if (!showing_) {
        return false;
    }
    showing_->closeNow();
    return true;
}

double HouseAds::rewardLeft() const {
    return showing_ ? showing_->rewardLeft() : 0;
}

void HouseAds::record(const char* format) {
    shown_.push_back({world_.time().gameTime, format});
}

const std::string& HouseAds::failText() {
    static const std::string text = kFailText;
    return text;
}

void HouseAds::rewardEarned() {
    if (art_) {
        art_->rewardEarned();
    }
}

// Takes the slot without checking it; both Show methods first make sure that showing() is empty.
void HouseAds::open(FullScreen* ad) {
    showing_ = ad;
    record(ad->format());
    if (art_) {
        art_->showFullScreen(ad->format());
    }
}

void HouseAds::shut(FullScreen* ad) {
    // Only the holder frees the slot, so destroying an ad that is not up leaves another one on the
    // screen.
    if (showing_ == ad) {
        showing_ = nullptr;
        if (art_) {
            art_->hideFullScreen();
        }
    }
}

// Acts only on a change, and the last banner shown wins. With A up, showing B moves the slot to B;
// hiding A then does nothing, and hiding B clears the strip without bringing A back.
void HouseAds::bannerShown(Banner* banner, bool visible) {
    if (visible && visibleBanner_ != banner) {
        visibleBanner_ = banner;
        record("banner");
    } else if (!visible && visibleBanner_ == banner) {
        visibleBanner_ = nullptr;
    } else {
        return;
    }
    if (art_) {
        art_->showBanner(visibleBanner_ != nullptr);
    }
}

// --- the full-screen formats ---

namespace {

// The Loader is a member of the ad, so the two captured addresses stay valid together until the
// ad's destructor stops the call. The loaded flag is set before done runs, so an OnLoaded handler
// may call Show at once.
template <class Ad, class Done>
void startLoad(World& world, Loader& load, HouseAds& sdk, Ad* ad, Done done) {
    RoutineScheduler& r = world.routines();
    r.stop(load.pending);
    load.loaded = false;
    load.pending = r.delayedCall(nullptr, sdk.loadDelay, [ad, &load, &sdk, done] {
        load.loaded = sdk.fill() == AdFill::Fill;
        done(*ad, load.loaded);
    });
}

} // namespace

void HouseInterstitial::LoadAd(const AdRequest&) {
    if (destroyed) {
        return;
    }
    sdk.countLoad();
    startLoad(world, load, sdk, this, [](HouseInterstitial& ad, bool ok) {
        if (ok) {
            fire(ad.OnLoaded);
        } else {
            fire(ad.OnFailedToLoad, std::string(HouseAds::kFailText));
        }
    });
}

void HouseInterstitial::Show() {
    // An interstitial has no failed-to-show event, so the call is ignored; if only another ad is
    // in the way, the load is kept for a later try.
    if (destroyed || !load.loaded || sdk.showing()[0] != '\0') {
        return;
    }
    // One load pays for one showing; IsLoaded stays false until another load succeeds.
    load.loaded = false;
    sdk.open(this);
    fire(OnOpening, std::string("house interstitial"));
}

void HouseInterstitial::closeNow() {
    // The slot is freed first, so an OnClosed handler can show another ad. The handler comes last
    // because it may destroy this one.
    sdk.shut(this);
    fire(OnClosed);
}

// Takes the ad down for good without firing OnClosed.
void HouseInterstitial::Destroy() {
    world.routines().stop(load.pending);
    load.loaded = false;
    destroyed = true;
    sdk.shut(this);
}

HouseRewarded::~HouseRewarded() {
    world.routines().stop(load.pending);
    world.routines().stop(reward);
    sdk.shut(this);
}

void HouseRewarded::LoadAd(const AdRequest&) {
    sdk.countLoad();
    startLoad(world, load, sdk, this, [](HouseRewarded& ad, bool ok) {
        if (ok) {
            fire(ad.OnLoaded);
        } else {
            fire(ad.OnFailedToLoad, &HouseAds::failText());
        }
    });
}

void HouseRewarded::Show() {
    // Checked before the busy case, so an ad that is not loaded reports kNotReady even while
    // another is up.
    if (!load.loaded) {
        fire(OnFailedToShow, &kNotReady);
        return;
    }
    if (sdk.showing()[0] != '\0') {
        fire(OnFailedToShow, &kBusy);
        return;
    }
    load.loaded = false;
    earned = false;
    // Shown at game time 12, the reward is due at 17, and rewardLeft gives 3 at time 14.
    rewardAt = world.time().gameTime + HouseAds::kRewardSeconds;
    sdk.open(this);
    fire(OnOpening);
    RoutineScheduler& r = world.routines();
    r.stop(reward);
    reward = r.delayedCall(nullptr, HouseAds::kRewardSeconds, [this] {
        // The flag and the art are settled before the handler, which may close or destroy the ad.
        earned = true;
        sdk.rewardEarned();
        fire(OnUserEarnedReward);
    });
}

void HouseRewarded::closeNow() {
    // Cancels a reward still pending: closing 3 seconds into the countdown earns nothing.
    world.routines().stop(reward);
    sdk.shut(this);
    fire(OnClosed);
}

double HouseRewarded::rewardLeft() const {
    const double left = rewardAt - world.time().gameTime;
    // The flag gives 0 once the reward has come, even if the clock is a hair short of rewardAt;
    // past that time the negative difference is cut to 0.
    return earned || left < 0 ? 0 : left;
}

} // namespace glyph

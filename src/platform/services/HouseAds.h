#pragma once

#include "platform/routine/RoutineHandle.h"
#include "platform/services/AdsSdk.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class World;
class HouseAdsArt;

// What every load of the house SDK does.
enum class AdFill {
    Fill, // every load succeeds
    Fail, // every load fails
    Off,  // no ads at all: initialisation never completes, nothing is loaded or shown
};

// The game's own ads, standing in for an ad network on the desktop and in headless runs.
// Initialisation and loads complete `loadDelay` seconds of game time later, inside the frame
// loop. A full-screen ad stays up until it is closed (its close button, or close()); a
// rewarded ad earns its reward after `kRewardSeconds` and only then offers its close button.
// With an overlay node the ads are drawn on it; without one they are only recorded.
class HouseAds : public AdsSdk {
public:
    static constexpr double kRewardSeconds = 5.0;
    static constexpr const char* kFailText = "Code: 3, Message: No house ad to show";

    HouseAds(World& world, AdFill fill);
    ~HouseAds() override;

    void setFill(AdFill fill) { fill_ = fill; }
    AdFill fill() const { return fill_; }
    double loadDelay = 0.5;

    void Initialize(std::function<void()> onComplete) override;
    std::unique_ptr<BannerView> CreateBannerView(std::string_view unitId, AdSize size,
                                                 AdPosition position) override;
    std::unique_ptr<InterstitialAd> CreateInterstitialAd(std::string_view unitId) override;
    std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view unitId) override;
    const std::vector<ShownAd>& shown() const override { return shown_; }
    void setOverlay(Node* parent) override;

    // --- what a test or a script sees and does ---
    int loads() const { return loads_; }
    bool bannerVisible() const;
    // "interstitial", "rewarded", or "" when no full-screen ad is up.
    const char* showing() const;
    // Closes the full-screen ad that is up, as its close button does (a rewarded ad closed
    // before its countdown ends earns nothing). False when none is up.
    bool close();
    // Seconds left before the rewarded ad that is up earns its reward; 0 when none.
    double rewardLeft() const;

    // --- the ad objects' side (HouseAds.cpp) ---
    struct FullScreen;
    struct Banner;
    static const std::string& failText();
    void countLoad() { ++loads_; }
    void open(FullScreen* ad);
    void shut(FullScreen* ad);
    void rewardEarned();

private:
    void bannerShown(Banner* banner, bool visible);
    void record(const char* format);

    World& world_;
    AdFill fill_;
    int loads_ = 0;
    std::vector<ShownAd> shown_;
    Banner* visibleBanner_ = nullptr;
    FullScreen* showing_ = nullptr;
    std::unique_ptr<HouseAdsArt> art_;
};

} // namespace glyph

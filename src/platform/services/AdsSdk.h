#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class Node;

// An ad request; the game sets nothing on it (no keywords, no extras).
struct AdRequest {};

enum class AdSize { Banner };     // the standard banner strip
enum class AdPosition { Bottom }; // of the screen

// Every event below is delivered on the main thread, inside the frame loop. A handler left
// empty is not called. An ad object stops sending events once it is gone.

class BannerView {
public:
    virtual ~BannerView() = default;

    std::function<void()> OnLoaded;
    std::function<void(const std::string& error)> OnFailedToLoad;
    std::function<void()> OnOpening;
    std::function<void()> OnClosed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;

    std::function<void()> OnLoaded;
    std::function<void(const std::string& error)> OnFailedToLoad;
    std::function<void(const std::string& info)> OnOpening;
    std::function<void()> OnClosed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;

    std::function<void()> OnLoaded;
    // The load error, or null when the SDK gives none.
    std::function<void(const std::string* error)> OnFailedToLoad;
    std::function<void()> OnOpening;
    // The ad error, or null when the SDK gives none.
    std::function<void(const std::string* error)> OnFailedToShow;
    std::function<void()> OnUserEarnedReward;
    std::function<void()> OnClosed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

// An ad put on the screen, for the dump.
struct ShownAd {
    double t = 0;            // game time, seconds
    const char* format = ""; // "banner", "interstitial", "rewarded"
};

// The ads SDK: initialisation and the three formats.
class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    // Reports completion once, later, on the main thread (or never, when there are no ads).
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::unique_ptr<BannerView> CreateBannerView(std::string_view unitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitialAd(std::string_view unitId) = 0;
    virtual std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view unitId) = 0;

    // Every ad that went on the screen, oldest first.
    virtual const std::vector<ShownAd>& shown() const = 0;
    // Where an SDK that draws its ads with the game's own nodes puts them (the canvas); the
    // others ignore it.
    virtual void setOverlay(Node* /*parent*/) {}
};

} // namespace glyph

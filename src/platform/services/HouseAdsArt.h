#pragma once

#include "platform/core/Handle.h"

namespace glyph {

class HouseAds;
class Node;
class TextLabel;
class World;

// How the house ads look, made of the game's own nodes on the canvas: a strip along the
// bottom for the banner (55 dp; the 1080-unit-wide reference canvas is a 360 dp phone, so
// 1 dp is 3 units and the strip 165 units high) and, for the full-screen formats, a shade
// over the whole window that takes every tap, a card, a close button and a "Play on" button
// that does the same. The rewarded card counts its seconds down and offers the two buttons
// once the reward is earned.
class HouseAdsArt {
public:
    static constexpr float kUnitsPerDp = 3.0f;
    static constexpr float kBannerHeight = 55 * kUnitsPerDp;

    HouseAdsArt(Node& layer, HouseAds& sdk);
    ~HouseAdsArt();
    HouseAdsArt(const HouseAdsArt&) = delete;
    HouseAdsArt& operator=(const HouseAdsArt&) = delete;

    void showBanner(bool visible);
    void showFullScreen(const char* format);
    void hideFullScreen();
    void rewardEarned();

private:
    // The nodes by handle: the scene may be torn down before the ads that show on it.
    Node* at(Handle h) const;
    void setActive(Handle h, bool active) const;
    void setBody(const char* line) const;
    void fitLayer();

    World& world_;
    Handle layer_{};
    Handle banner_{};
    Handle cover_{};
    Handle close_{};
    Handle playOn_{};
    Handle timer_{};
    Handle body_{};
};

} // namespace glyph

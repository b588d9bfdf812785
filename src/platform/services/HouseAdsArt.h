#pragma once

namespace glyph {

class HouseAds;
class Node;

// How the house ads look: a strip at the bottom of the canvas for the banner and a cover
// over the whole canvas for the full-screen formats, made of the game's own nodes.
class HouseAdsArt {
public:
    HouseAdsArt(Node& parent, HouseAds& sdk);
    ~HouseAdsArt();
    HouseAdsArt(const HouseAdsArt&) = delete;
    HouseAdsArt& operator=(const HouseAdsArt&) = delete;

    void showBanner(bool visible);
    void showFullScreen(const char* format);
    void hideFullScreen();
    void rewardEarned();

private:
    Node& parent_;
    HouseAds& sdk_;
};

} // namespace glyph

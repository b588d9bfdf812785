#include "platform/services/HouseAdsArt.h"

#include "platform/services/HouseAds.h"

namespace glyph {

HouseAdsArt::HouseAdsArt(Node& parent, HouseAds& sdk) : parent_(parent), sdk_(sdk) {}

HouseAdsArt::~HouseAdsArt() = default;

void HouseAdsArt::showBanner(bool) {}

void HouseAdsArt::showFullScreen(const char*) {}

void HouseAdsArt::hideFullScreen() {}

void HouseAdsArt::rewardEarned() {}

} // namespace glyph

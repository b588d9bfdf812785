#pragma once

namespace glyph {

class UserData;

// A new player sees no interstitial: none before the fifth level (index 4) is won, and
// none in the first three minutes of the very first session, whatever was won by then.
// After that the ads manager's own gap between interstitials is the only rule.
struct NewPlayerAds {
    static constexpr int kLevelBeforeInterstitials = 4;
    static constexpr double kFirstSessionQuietSeconds = 180;

    // Whether the game may ask for an interstitial now. `sessionSeconds`: how long this run
    // has been going; `firstSession`: no record was stored when it began.
    static bool interstitialAllowed(const UserData& record, bool firstSession,
                                    double sessionSeconds);
};

} // namespace glyph

/*
 * Decides from the saved level results and the session's length whether an interstitial may be
 * requested.
 */
#include "services/NewPlayerAds.h"

#include "player/UserData.h"

#include <cstddef>

namespace glyph {

bool NewPlayerAds::interstitialAllowed(const UserData& record, bool firstSession,
                                       double sessionSeconds) {
    const auto level = static_cast<std::size_t>(kLevelBeforeInterstitials);
    // A record too short to hold this level counts as not won.
    if (level >= record.levelCompleted.size() || record.levelCompleted[level] <= 0) {
        return false;
    }
    return !firstSession || sessionSeconds >= kFirstSessionQuietSeconds;
}

} // namespace glyph

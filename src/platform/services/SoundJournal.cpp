/*
 * Collects sound events in call order and turns them into a JSON array, which is empty when
 * nothing was recorded.
 */
#include "platform/services/SoundJournal.h"

#include <nlohmann/json.hpp>

namespace glyph {

void SoundJournal::add(double t, std::string_view clip, std::string_view kind) {
    // Copies both texts, so the caller's buffers may go.
    events_.push_back({t, std::string(clip), std::string(kind)});
}

nlohmann::json SoundJournal::toJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const SoundEvent& e : events_) {
        out.push_back({{"t", e.t}, {"clip", e.clip}, {"kind", e.kind}});
    }
    return out;
}

} // namespace glyph

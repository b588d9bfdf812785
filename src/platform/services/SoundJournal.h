#pragma once

#include "platform/core/NewestList.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace glyph {

// What the headless audio outputs played, in order, for tests and the dump: the newest
// kKept sounds, so a long run's memory stays flat.
struct SoundEvent {
    double t = 0;     // game time of the call
    std::string clip; // clip name as given
    std::string kind; // "effect", "music" (started from the top) or "stop" (music stopped)
    bool operator==(const SoundEvent&) const = default;
};

class SoundJournal {
public:
    static constexpr std::size_t kKept = 4096;

    void add(double t, std::string_view clip, std::string_view kind);
    const NewestList<SoundEvent>& events() const { return events_; }
    // Sounds played but no longer kept.
    std::uint64_t dropped() const { return events_.dropped(); }
    void clear() { events_.clear(); }
    // [{"t": 1.5, "clip": "Error", "kind": "effect"}, ...]
    nlohmann::json toJson() const;

private:
    NewestList<SoundEvent> events_{kKept};
};

} // namespace glyph

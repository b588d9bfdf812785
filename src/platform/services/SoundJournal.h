#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace glyph {

// What the headless audio outputs played, in order, for tests and the dump.
struct SoundEvent {
    double t = 0;     // game time of the call
    std::string clip; // clip name as given
    std::string kind; // "effect", "music" (started from the top) or "stop" (music stopped)
    bool operator==(const SoundEvent&) const = default;
};

class SoundJournal {
public:
    void add(double t, std::string_view clip, std::string_view kind);
    const std::vector<SoundEvent>& events() const { return events_; }
    void clear() { events_.clear(); }
    // [{"t": 1.5, "clip": "Error", "kind": "effect"}, ...]
    nlohmann::json toJson() const;

private:
    std::vector<SoundEvent> events_;
};

} // namespace glyph

#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace glyph {

// The player's display and feel settings, stored apart from the progress record (store key
// "Settings") so that starting the progress over keeps them. The stored text is one JSON
// object, e.g. {"TextSize":125,"ReducedMotion":true,"Vibration":false}; a member missing
// (an older version's text) keeps its default, and a member this version does not read is
// kept and written back as it was.
struct PlayerSettings {
    // The text sizes offered, in per cent of the authored size.
    static constexpr std::array<int, 3> kTextSizes{100, 125, 150};

    int TextSize = 100;
    bool ReducedMotion = false;
    bool Vibration = true;
    std::map<std::string, std::string> kept; // member name to its JSON text

    // The next size after the current one, back to the first after the last.
    int nextTextSize() const;
    float textScale() const { return static_cast<float>(TextSize) / 100.0f; }
};

std::string playerSettingsText(const PlayerSettings& settings);
// Reads `text` into `out`. Returns why the text is no settings object (not JSON, not an
// object); `out` then holds the defaults. A known member of the wrong type, or a text size
// that is not one of those offered, keeps its default.
std::string readPlayerSettings(std::string_view text, PlayerSettings& out);

} // namespace glyph

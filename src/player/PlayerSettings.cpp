/*
 * Reads and writes the settings as one JSON object. Members with unknown names travel through kept
 * as JSON text, so reading and then writing preserves them. Only a text that is no object fails;
 * an unusable known member leaves its default in place.
 */
#include "player/PlayerSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace glyph {

using nlohmann::json;

namespace {
constexpr const char* kTextSizeKey = "TextSize";
constexpr const char* kReducedMotionKey = "ReducedMotion";
constexpr const char* kVibrationKey = "Vibration";
} // namespace

int PlayerSettings::nextTextSize() const {
    const auto* it = std::find(kTextSizes.begin(), kTextSizes.end(), TextSize);
    // 125 gives 150 and 150 wraps to 100. A current size that is not in the list also gives 100.
    return it == kTextSizes.end() || it + 1 == kTextSizes.end() ? kTextSizes.front() : *(it + 1);
}

std::string playerSettingsText(const PlayerSettings& settings) {
    json doc = json::object();
    // Kept members go in first, so the settings written below win if a name occurs in both.
    for (const auto& [name, text] : settings.kept) {
        // Assigning the string itself would store it quoted; parsing restores the number, list or
        // object it was.
        doc[name] = json::parse(text); // read from a valid text, so it parses
    }
    doc[kTextSizeKey] = settings.TextSize;
    doc[kReducedMotionKey] = settings.ReducedMotion;
    doc[kVibrationKey] = settings.Vibration;
    return doc.dump();
}

std::string readPlayerSettings(std::string_view text, PlayerSettings& out) {
    out = PlayerSettings();
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        return std::string("not JSON: ") + e.what();
    }
    if (!doc.is_object()) {
        return std::string("not an object but ") + doc.type_name();
    }
    PlayerSettings read;
    for (const auto& [name, value] : doc.items()) {
        if (name == kTextSizeKey) {
            // The type test guards get, which throws on a string. Comparing as long long means a
            // huge number is refused before the cast to int could cut it down.
            const bool offered =
                value.is_number_integer() &&
                std::find(PlayerSettings::kTextSizes.begin(), PlayerSettings::kTextSizes.end(),
                          value.get<long long>()) != PlayerSettings::kTextSizes.end();
            if (offered) {
                read.TextSize = static_cast<int>(value.get<long long>());
            }
        } else if (name == kReducedMotionKey || name == kVibrationKey) {
            if (value.is_boolean()) {
                (name == kReducedMotionKey ? read.ReducedMotion : read.Vibration) =
                    value.get<bool>();
            }
        } else {
            // dump gives JSON text for a value of whatever type, which playerSettingsText parses
            // again.
            read.kept[name] = value.dump();
        }
    }
    out = std::move(read);
    return {};
}

} // namespace glyph

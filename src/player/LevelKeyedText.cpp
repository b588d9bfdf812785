/*
 * Parsing shared by records keyed by level index, with failures returned as values and not thrown.
 */
#include "player/LevelKeyedText.h"

#include <charconv>
#include <system_error>

namespace glyph {

int levelKey(const std::string& name, int levelCount) {
    int level = -1;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), level);
    // from_chars stops at the x of "3x", which the end test catches; it reads "03" as 3, which
    // only the comparison with the rewritten number refuses.
    if (ec != std::errc() || end != name.data() + name.size() || level < 0 || level >= levelCount ||
        std::to_string(level) != name) {
        return -1;
    }
    return level;
}

std::string parseLevelObject(std::string_view text, nlohmann::json& doc) {
    try {
        doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception&) {
        return "not JSON";
    }
    return doc.is_object() ? std::string() : std::string("not a JSON object");
}

} // namespace glyph

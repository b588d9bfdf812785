/*
 * Converts the bests between a map of level to count and a JSON object, whose keys must be
 * strings. Reading is all or nothing: entries collect in a local map that replaces `out` only
 * after the last one has passed.
 */
#include "player/BestRecord.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <system_error>

namespace glyph {

using nlohmann::json;

std::string bestRecordText(const BestRecord& best) {
    json doc = json::object();
    for (const auto& [level, count] : best) {
        doc[std::to_string(level)] = count;
    }
    return doc.dump();
}

std::string readBestRecord(std::string_view text, int levelCount, BestRecord& out) {
    out.clear();
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception&) {
        return "not JSON";
    }
    if (!doc.is_object()) {
        return "not a JSON object";
    }
    BestRecord read;
    for (const auto& [key, value] : doc.items()) {
        int level = -1;
        const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), level);
        // Comparing with to_string accepts only the plain spelling: "03" parses as 3 but is
        // refused, so two keys can never name the same level.
        if (ec != std::errc() || end != key.data() + key.size() || level < 0 ||
            level >= levelCount || std::to_string(level) != key) {
            return "\"" + key + "\" is not a level";
        }
        // An unsigned value too large for long long turns negative in the conversion and fails the
        // lower bound.
        if (!value.is_number_integer() || value.get<long long>() < 1 ||
            value.get<long long>() > 1000000) {
            return "level " + key + " has no building count";
        }
        read[level] = static_cast<int>(value.get<long long>());
    }
    out = std::move(read);
    return {};
}

} // namespace glyph

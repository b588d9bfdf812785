/*
 * Turns the best record into JSON text and back. A text is taken whole or not at all: entries
 * gather in a local map, which replaces the output only after the last one has passed.
 */
#include "player/BestRecord.h"

#include "player/LevelKeyedText.h"

#include <nlohmann/json.hpp>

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
    if (std::string error = parseLevelObject(text, doc); !error.empty()) {
        return error;
    }
    BestRecord read;
    for (const auto& [key, value] : doc.items()) {
        const int level = levelKey(key, levelCount);
        if (level < 0) {
            return "\"" + key + "\" is not a level";
        }
        // The type test must come first, since get throws on a string. The upper limit keeps the
        // later cast to int lossless.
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

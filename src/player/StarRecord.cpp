/*
 * Converts a star record to its stored JSON text and back: reading sorts each member into usable
 * stars or text kept as is, and writing merges the two into one object.
 */
#include "player/StarRecord.h"

#include "player/LevelKeyedText.h"

#include <nlohmann/json.hpp>

namespace glyph {

using nlohmann::json;

int starsFor(int placed, int par) {
    if (par <= 0) {
        return 1; // nothing to measure the win against
    }
    if (placed <= par) {
        return 3;
    }
    return placed <= par + 2 ? 2 : 1;
}

std::string starRecordText(const StarRecord& record) {
    json doc = json::object();
    for (const auto& [level, stars] : record.stars) {
        doc[std::to_string(level)] = stars;
    }
    // Runs second so that a kept member wins: with "3":9 kept, 2 stars for level 3 are written as
    // 9.
    for (const auto& [name, text] : record.kept) {
        doc[name] = json::parse(text); // read from a valid text, so it parses
    }
    return doc.dump();
}

std::string readStarRecord(std::string_view text, int levelCount, StarRecord& out) {
    out.clear();
    json doc;
    if (std::string error = parseLevelObject(text, doc); !error.empty()) {
        return error;
    }
    StarRecord read;
    for (const auto& [name, value] : doc.items()) {
        const int level = levelKey(name, levelCount);
        // An unsigned number above long long's range turns negative here, so it is kept, not
        // counted.
        if (level >= 0 && value.is_number_integer() && value.get<long long>() >= 1 &&
            value.get<long long>() <= kMostStars) {
            read.stars[level] = static_cast<int>(value.get<long long>());
        } else {
            read.kept[name] = value.dump();
        }
    }
    out = std::move(read);
    return {};
}

} // namespace glyph

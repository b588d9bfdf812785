#include "player/StarRecord.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <system_error>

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
    for (const auto& [name, text] : record.kept) {
        doc[name] = json::parse(text); // read from a valid text, so it parses
    }
    return doc.dump();
}

namespace {

// The level index `name` spells in this version's own form, or -1.
int levelOf(const std::string& name, int levelCount) {
    int level = -1;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), level);
    if (ec != std::errc() || end != name.data() + name.size() || level < 0 || level >= levelCount ||
        std::to_string(level) != name) {
        return -1;
    }
    return level;
}

} // namespace

std::string readStarRecord(std::string_view text, int levelCount, StarRecord& out) {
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
    StarRecord read;
    for (const auto& [name, value] : doc.items()) {
        const int level = levelOf(name, levelCount);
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

/*
 * Sets up the player's record and converts it to and from its stored text. Writing is done by
 * hand, which fixes the member order; reading goes through a JSON parser and checks each known
 * member before taking it. A fresh UserData has an empty level list for readUserData to append to,
 * while Init() fills the list with zeros for a player who has nothing stored. The per-level
 * methods index that list unchecked, so it has to be filled before they are called.
 */
#include "player/UserData.h"

#include "base/FloatText.h"
#include "rules/GameplayConfig.h"
#include "rules/tables/Config.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <system_error>

namespace glyph {

UserData::UserData() {
    _init();
}

void UserData::_init() {
    IsSound = true;
    IsMusic = true;
    levelCompleted = std::vector<std::int32_t>();
    CurrentLevel = 0;
    isFirstPlay = true;
    BaseMapScale = 1.5f;
}

void UserData::Init() {
    _init();
    // Not a starting point for reading: readUserData appends, so stored entries would land behind
    // these zeros and every level would read as not won.
    levelCompleted.assign(static_cast<std::size_t>(Config::totalLevel), 0);
}

bool UserData::isLevelDone(int level) const {
    // Any positive entry counts as won, since reading accepts values above 1 too.
    return levelCompleted[static_cast<std::size_t>(level)] > 0;
}

bool UserData::isFirstXLevelDone(int X) const {
    for (int i = 0; i < X; ++i) {
        if (levelCompleted[static_cast<std::size_t>(i)] == 0) {
            return false;
        }
    }
    return true;
}

void UserData::updateComplete(int level) {
    levelCompleted[static_cast<std::size_t>(level)] = 1;
}

namespace {

const char* boolText(bool b) {
    return b ? "true" : "false";
}

// Shortest decimal that reads back to the same float, "2.0" rather than "2".
void appendScale(std::string& out, float v) {
    if (!std::isfinite(v)) {
        // JSON has no word for these; the default keeps the text a record.
        v = UserData().BaseMapScale;
    }
    char buf[64];
    const auto [end, ec] = floatToChars(buf, buf + sizeof buf, v);
    (void)ec; // 64 bytes hold any float
    const std::string_view digits(buf, static_cast<std::size_t>(end - buf));
    out += digits;
    // Whole numbers gain ".0", so 2 becomes "2.0". An exponent form is left alone, as "1e+20.0"
    // would not be valid JSON.
    if (digits.find_first_of(".e") == std::string_view::npos) {
        out += ".0";
    }
}

using nlohmann::json;

std::optional<bool> readSwitch(const json& v) {
    // Tested first because get throws on another type, and readUserData catches exceptions only
    // around the parse.
    if (!v.is_boolean()) {
        return std::nullopt;
    }
    return v.get<bool>();
}

} // namespace

std::string userDataText(const UserData& record) {
    std::string out;
    // Two characters per level hold a 0 or 1 and its comma; longer entries just make the string
    // grow.
    out.reserve(160 + 2 * record.levelCompleted.size());
    out += "{\"IsSound\":";
    out += boolText(record.IsSound);
    out += ",\"IsMusic\":";
    out += boolText(record.IsMusic);
    out += ",\"levelCompleted\":[";
    for (std::size_t i = 0; i < record.levelCompleted.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += std::to_string(record.levelCompleted[i]);
    }
    out += "],\"CurrentLevel\":";
    out += std::to_string(record.CurrentLevel);
    out += ",\"isFirstPlay\":";
    out += boolText(record.isFirstPlay);
    out += ",\"BaseMapScale\":";
    appendScale(out, record.BaseMapScale);
    out += '}';
    return out;
}

std::string readUserData(std::string_view text, UserData& record) {
    json doc;
    // parse_error derives from exception, so its handler comes first to give the byte position. An
    // empty text ends there too.
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        return "not JSON (byte " + std::to_string(e.byte) + ")";
    } catch (const json::exception&) {
        // A number beyond a double's range.
        return "not JSON (a number out of range)";
    }
    if (!doc.is_object()) {
        return std::string("not an object but ") + doc.type_name();
    }
    // Members are read into a copy, so a fault in a later one cannot leave record half changed.
    UserData read = record;
    // The parsed object is sorted by name, so with several faults the first by name is returned,
    // not the first in the text.
    for (const auto& [name, v] : doc.items()) {
        if (name == "IsSound" || name == "IsMusic" || name == "isFirstPlay") {
            const std::optional<bool> on = readSwitch(v);
            if (!on) {
                return name + " is not true or false";
            }
            (name == "IsSound"   ? read.IsSound
             : name == "IsMusic" ? read.IsMusic
                                 : read.isFirstPlay) = *on;
        } else if (name == "levelCompleted") {
            if (!v.is_array()) {
                return "levelCompleted is not an array";
            }
            read.levelCompleted.reserve(read.levelCompleted.size() + v.size());
            for (std::size_t i = 0; i < v.size(); ++i) {
                // The parser holds 7 as unsigned and -7 as signed, so each is compared in its own
                // type: 2147483648 is refused, and so is 1.0, which is a float.
                const json& entry = v[i];
                // An integer too long for 64 bits parses as a float: no entry either.
                const bool fits =
                    entry.is_number_unsigned()
                        ? entry.get<std::uint64_t>() <=
                              static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                        : entry.is_number_integer() && entry.get<std::int64_t>() >= 0 &&
                              entry.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
                if (!fits) {
                    return "levelCompleted entry " + std::to_string(i) +
                           " is not an integer from 0 to 2147483647";
                }
                read.levelCompleted.push_back(static_cast<std::int32_t>(entry.get<std::int64_t>()));
            }
        } else if (name == "CurrentLevel") {
            // An integer too long for 64 bits has become a float and is an error here, whereas
            // 18446744073709551615 still fits unsigned and reads as 0 below.
            if (!v.is_number_integer()) {
                return "CurrentLevel is not an integer";
            }
            // No level of this build: start from the first.
            const bool inRange =
                v.is_number_unsigned()
                    ? v.get<std::uint64_t>() < std::uint64_t{Config::totalLevel}
                    : v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() < Config::totalLevel;
            read.CurrentLevel = inRange ? static_cast<std::int32_t>(v.get<std::int64_t>()) : 0;
        } else if (name == "BaseMapScale") {
            // Whole numbers pass too, so a stored 2 is taken as 2.0 before clamping.
            if (!v.is_number()) {
                return "BaseMapScale is not a number";
            }
            // Clamped as a double: a huge stored value does not fit a float.
            const double scale = std::clamp(v.get<double>(), double{GameplayConfig::ZoomClamp.x},
                                            double{GameplayConfig::ZoomClamp.y});
            read.BaseMapScale = static_cast<float>(scale);
        }
    }
    record = std::move(read);
    return {};
}

} // namespace glyph

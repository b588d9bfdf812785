/*
 * Writes the set of letters as a JSON array and reads it back through a local set, so one bad
 * entry leaves the output empty.
 */
#include "player/LettersMade.h"

#include <nlohmann/json.hpp>

namespace glyph {

using nlohmann::json;

std::string lettersMadeText(const LettersMade& made) {
    json doc = json::array();
    // A std::set iterates in ascending order, so equal sets give the same text.
    for (int letter : made) {
        doc.push_back(letter);
    }
    return doc.dump();
}

std::string readLettersMade(std::string_view text, LettersMade& out) {
    out.clear();
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception&) {
        return "not JSON";
    }
    if (!doc.is_array()) {
        return "not a list of letters";
    }
    LettersMade read;
    for (const json& v : doc) {
        if (!v.is_number_integer() || v.get<long long>() < 1 ||
            v.get<long long>() > kLargestStoredLetter) {
            return "\"" + v.dump() + "\" is not a letter";
        }
        // Repeats and order do no harm: [8,1,8] reads as 1 and 8.
        read.insert(static_cast<int>(v.get<long long>()));
    }
    out = std::move(read);
    return {};
}

} // namespace glyph

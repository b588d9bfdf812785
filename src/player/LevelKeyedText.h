#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace glyph {

// The stored bests and stars are JSON objects keyed by level index ("3": ...).

// The level index `name` spells in this version's own form ("3", not "03" or "+3"), or -1
// when it is none below `levelCount`.
int levelKey(const std::string& name, int levelCount);

// Parses `text` into `doc` when it is a JSON object; otherwise the reason, in words.
std::string parseLevelObject(std::string_view text, nlohmann::json& doc);

} // namespace glyph

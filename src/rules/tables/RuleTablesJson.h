#pragma once

#include "rules/tables/RuleTables.h"

#include <nlohmann/json.hpp>

namespace glyph {

// The tables as level designers read them, keys in file order:
// {"curve": {"1": 3}, "flipClockwise": {...}, "flipCounterClockwise": {...},
//  "mirrorVertical": {...}, "mirrorHorizontal": {...}, "merge": {"9": [[2,3],[4,4]]},
//  "levels": {"0": [1]}, "levelNames": ["..."]}
nlohmann::ordered_json toJson(const RuleTables& tables);

} // namespace glyph

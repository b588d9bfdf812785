/*
 * Copies the rule tables into one JSON object, each table under its own member, with the integer
 * keys written as decimal text. The objects are the ordered kind, so members come out in the order
 * the statements and loops here insert them. Moving a statement therefore changes the output.
 */
#include "rules/tables/RuleTablesJson.h"

#include <string>

namespace glyph {

namespace {

nlohmann::ordered_json basicJson(const BasicTable& table) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : table) {
        // JSON member names have to be strings, so key 1 becomes "1".
        j[std::to_string(key)] = value;
    }
    return j;
}

} // namespace

nlohmann::ordered_json toJson(const RuleTables& tables) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["curve"] = basicJson(tables.CurveConfig);
    j["flipClockwise"] = basicJson(tables.Flip_Clockwise_Config);
    j["flipCounterClockwise"] = basicJson(tables.Flip_Counter_Clockwise_Config);
    j["mirrorVertical"] = basicJson(tables.Mirror_Vertical_Config);
    j["mirrorHorizontal"] = basicJson(tables.Mirror_Horizontal_Config);
    nlohmann::ordered_json merge = nlohmann::ordered_json::object();
    for (const auto& [key, recipes] : tables.MergeConfig) {
        // The list is made before the recipes are visited, so a key without recipes still comes
        // out, as an empty array.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const listInt& recipe : recipes) {
            list.push_back(recipe.vs);
        }
        merge[std::to_string(key)] = std::move(list);
    }
    j["merge"] = std::move(merge);
    nlohmann::ordered_json levels = nlohmann::ordered_json::object();
    for (const auto& [key, targets] : tables.LevelConfig) {
        levels[std::to_string(key)] = targets;
    }
    j["levels"] = std::move(levels);
    j["levelNames"] = tables.levelName;
    return j;
}

} // namespace glyph

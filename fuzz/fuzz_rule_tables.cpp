// The rule-table loader: any text of a table either loads, every number it keeps being
// within the limits, or stops with one printable line naming a line of the text.
//
// Input: one byte choosing the table, one byte the number of letters with a picture, one
// byte the number of levels, then the table's text.
#include "FuzzCheck.h"

#include "rules/tables/RuleTables.h"
#include "rules/tables/RuleTablesJson.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace glyph;
using glyph::fuzz::check;

namespace {

constexpr int kTableKinds = 5; // basic, merge, level, par, letter list

bool isLetter(int letter, const TableLimits& limits) {
    return letter > 0 && letter < limits.letterCount;
}

void checkError(const std::optional<DataError>& error, std::string_view resource,
                std::string_view text) {
    if (!error) {
        return;
    }
    fuzz::checkPrintableLine(error->message(), "DataError message");
    check(error->resource == resource, "DataError resource", error->message());
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    check(error->line >= 0 && error->line <= lines, "DataError line", error->message());
    check(error->cell >= -1, "DataError cell", error->message());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return -1;
    }
    const int kind = data[0] % kTableKinds;
    const TableLimits limits{data[1], data[2] % 64};
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
    constexpr std::string_view resource = "Config/Fuzz";

    RuleTables tables;
    tables.letterCount = limits.letterCount;
    std::optional<DataError> error;
    switch (kind) {
    case 0:
        error = parseBasicTable(resource, text, limits, tables.CurveConfig);
        for (const auto& [key, value] : tables.CurveConfig) {
            check(isLetter(key, limits) && isLetter(value, limits), "basic table letter");
        }
        break;
    case 1:
        error = parseMergeTable(resource, text, limits, tables.MergeConfig);
        for (const auto& [key, recipes] : tables.MergeConfig) {
            check(isLetter(key, limits), "merge key");
            for (const listInt& recipe : recipes) {
                check(!recipe.vs.empty(), "empty recipe");
                for (int letter : recipe.vs) {
                    check(isLetter(letter, limits), "merge recipe letter");
                }
            }
        }
        break;
    case 2: {
        error = parseLevelTable(resource, text, limits, tables.LevelConfig, tables.levelName);
        check(tables.LevelConfig.size() == tables.levelName.size(), "one name per level");
        int expected = 0;
        for (const auto& [level, targets] : tables.LevelConfig) {
            check(level == expected++, "levels in order");
            for (int letter : targets) {
                check(isLetter(letter, limits), "level target letter");
            }
        }
        if (!error) {
            check(tables.LevelConfig.size() == static_cast<std::size_t>(limits.levelCount),
                  "every level");
        }
        break;
    }
    case 3:
        error = parseParTable(resource, text, limits, tables.par);
        check(tables.par.size() <= static_cast<std::size_t>(limits.levelCount), "pars");
        for (int par : tables.par) {
            check(par >= 1, "par below 1");
        }
        if (!error) {
            check(tables.par.size() == static_cast<std::size_t>(limits.levelCount), "every par");
        }
        break;
    default: {
        int letters = -1;
        error = parseLetterList(resource, text, letters);
        check(letters >= 0, "letter count");
        break;
    }
    }
    checkError(error, resource, text);
    // What loaded goes into the content check's JSON: level names included, it must dump.
    (void)toJson(tables).dump();
    return 0;
}

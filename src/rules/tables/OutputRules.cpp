/*
 * Works out the letter a building puts out from the letters on its inputs, with 0 meaning no
 * output. The building's kind and state select a table, which goes to the single-input rule or the
 * merge rule. Merges ignore input order and take the first matching recipe in table order. Nothing
 * is kept between calls, so the results depend only on the arguments.
 */
#include "rules/tables/OutputRules.h"

#include <cstdint>
#include <vector>

namespace glyph {

int basicRule(const BasicTable& table, int letter) {
    const int* value = table.find(letter);
    return value ? *value : 0;
}

int singleInputRule(const BasicTable& table, std::span<const int> inLetters,
                    std::size_t portCount) {
    // The separate empty test protects `front()` when the port count is 0.
    if (inLetters.size() < portCount || inLetters.empty()) {
        return 0;
    }
    return basicRule(table, inLetters.front());
}

// Each input must claim its own recipe letter: inputs 1,1 fail against recipe 1,2 because the only
// 1 is already taken. Recipe letters left over go unnoticed, so inputs 1,2 match recipe 1,1,2;
// callers must compare the sizes first.
bool isMatch(const listInt& recipe, std::span<const int> inLetters) {
    const std::vector<int>& vs = recipe.vs;
    // Marks the recipe letters already taken; a bit mask keeps matching allocation-free
    // for any recipe a merge building can have.
    auto take = [&](auto& used, auto isUsed, auto markUsed) {
        for (int letter : inLetters) {
            bool found = false;
            for (std::size_t i = 0; i < vs.size(); ++i) {
                if (vs[i] == letter && !isUsed(used, i)) {
                    markUsed(used, i);
                    found = true;
                    break;
                }
            }
            if (!found) {
                return false;
            }
        }
        return true;
    };
    // The mask has one bit per recipe letter, and shifting by 64 or more is undefined, so longer
    // recipes use a vector.
    if (vs.size() <= 64) {
        std::uint64_t used = 0;
        return take(
            used, [](std::uint64_t u, std::size_t i) { return (u >> i) & 1u; },
            [](std::uint64_t& u, std::size_t i) { u |= std::uint64_t{1} << i; });
    }
    std::vector<bool> used(vs.size());
    return take(
        used, [](const std::vector<bool>& u, std::size_t i) { return u[i]; },
        [](std::vector<bool>& u, std::size_t i) { u[i] = true; });
}

int calculateOutput(const MergeTable& table, std::span<const int> inLetters) {
    for (const auto& [key, recipes] : table) {
        for (const listInt& recipe : recipes) {
            if (recipe.vs.size() != inLetters.size()) {
                continue;
            }
            if (isMatch(recipe, inLetters)) {
                return key;
            }
        }
    }
    return 0;
}

int mergeRule(const MergeTable& table, std::span<const int> inLetters, std::size_t portCount) {
    // Too few letters give no output yet. Extra letters pass, but then only a recipe of that
    // larger size can match.
    if (inLetters.size() < portCount) {
        return 0;
    }
    return calculateOutput(table, inLetters);
}

// A hinted result is complete whatever its inputs. Otherwise the number of letters must equal the
// port count exactly, and only the first letter is compared with the target.
bool resultComplete(int target, bool hinted, std::span<const int> inLetters,
                    std::size_t portCount) {
    if (hinted) {
        return true;
    }
    if (inLetters.size() != portCount || inLetters.empty()) {
        return false;
    }
    return inLetters.front() == target;
}

int ruleOutput(const RuleTables& tables, BuildingKind kind, bool state,
               std::span<const int> inLetters, std::size_t portCount) {
    switch (kind) {
    case BuildingKind::Supply:
        return kSupplyLetter;
    case BuildingKind::Curve:
        return singleInputRule(tables.CurveConfig, inLetters, portCount);
    case BuildingKind::Flip:
        return singleInputRule(state ? tables.Flip_Counter_Clockwise_Config
                                     : tables.Flip_Clockwise_Config,
                               inLetters, portCount);
    case BuildingKind::Mirror:
        return singleInputRule(state ? tables.Mirror_Vertical_Config
                                     : tables.Mirror_Horizontal_Config,
                               inLetters, portCount);
    case BuildingKind::Merge:
        return mergeRule(tables.MergeConfig, inLetters, portCount);
    case BuildingKind::Result:
        return 0;
    }
    return 0;
}

} // namespace glyph

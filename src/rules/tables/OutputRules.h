#pragma once

#include "rules/tables/RuleTables.h"

#include <cstddef>
#include <span>

namespace glyph {

// The output rules of the building kinds as plain functions of the letters arriving on a
// building's incoming links (in link order) and its number of input ports. The buildings
// use them, and so can tools that reason about levels without a scene.

enum class BuildingKind { Supply, Curve, Flip, Mirror, Merge, Result };

// The letter a supply emits.
inline constexpr int kSupplyLetter = 1;

// The table's value for `letter`, or 0 when the table has no entry for it.
int basicRule(const BasicTable& table, int letter);

// Curve, flip and mirror: with every port linked, the table's value for the letter on the
// first link; else 0.
int singleInputRule(const BasicTable& table, std::span<const int> inLetters, std::size_t portCount);

// Whether every letter in `inLetters` can be taken from the recipe, one occurrence each.
// With as many letters as the recipe has, that is multiset equality.
bool isMatch(const listInt& recipe, std::span<const int> inLetters);

// The key of the first recipe, in file order, that has as many letters as arrive and
// matches them; 0 when none does.
int calculateOutput(const MergeTable& table, std::span<const int> inLetters);

// Merge: with every port linked, `calculateOutput`; else 0.
int mergeRule(const MergeTable& table, std::span<const int> inLetters, std::size_t portCount);

// A result building is complete when hinted, or when every port is linked and the letter
// on the first link is its target.
bool resultComplete(int target, bool hinted, std::span<const int> inLetters, std::size_t portCount);

// The output of a building of `kind`. `state` is the flip's or mirror's state (true:
// counter-clockwise / vertical). A result building emits nothing: 0.
int ruleOutput(const RuleTables& tables, BuildingKind kind, bool state,
               std::span<const int> inLetters, std::size_t portCount);

} // namespace glyph

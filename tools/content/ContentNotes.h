#pragma once

#include "LetterSet.h"
#include "rules/solver/Solver.h"

#include <optional>
#include <string>

namespace glyph::content {

// What the solver reads: the tables through the game's loader and the letter model text.
struct ShippedContent {
    RuleTables tables;
    LetterSet letters;
};

// Loads both from an assets directory; nothing, with `error` set, when either is broken.
std::optional<ShippedContent> loadShippedContent(const std::string& assetsDir, std::string& error);

// docs/CONTENT.md: the letter model in words, every letter, every level with its fewest
// buildings.
std::string contentNotes(const ShippedContent& content, const Solver& solver);

// "Config/Dev Config - Par.csv": "Level,Par", then each level and its fewest buildings.
std::string parTable(const Solver& solver);

} // namespace glyph::content

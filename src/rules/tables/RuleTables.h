#pragma once

#include "rules/tables/Config.h"
#include "rules/tables/DataError.h"
#include "rules/tables/OrderedMap.h"
#include "rules/tables/listInt.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// Input letter → output letter (curve, flip, mirror).
using BasicTable = OrderedMap<int, int>;
// Output letter → its recipes, in file order.
using MergeTable = OrderedMap<int, std::vector<listInt>>;
// Level index → the level's target letters, in file order.
using LevelTable = OrderedMap<int, std::vector<int>>;

// Returns the whole text of the resource at `path` ("Config/Dev Config - Curve", no file
// extension), or nothing when there is no such resource.
using TextLoader = std::function<std::optional<std::string>(const std::string& path)>;

// The resource names of the seven tables, under "Config/".
inline constexpr std::string_view kConfigFolder = "Config/";
inline constexpr std::string_view kCurveFile = "Dev Config - Curve";
inline constexpr std::string_view kFlipClockwiseFile = "Dev Config - Flip clockwise";
inline constexpr std::string_view kFlipCounterClockwiseFile = "Dev Config - Flip counter clockwise";
inline constexpr std::string_view kMirrorVerticalFile = "Dev Config - Mirror vertical";
inline constexpr std::string_view kMirrorHorizontalFile = "Dev Config - Mirror horizontal";
inline constexpr std::string_view kMergeFile = "Dev Config - Merge";
inline constexpr std::string_view kLevelFile = "Dev Config - Level";
// Fewest buildings per level ("Level,Par"), written by the content tool from the tables.
inline constexpr std::string_view kParFile = "Dev Config - Par";
// The shipped letters, one line per letter with a picture ("Letters/letter_<id>"):
// "id | name | strokes | description", IDs 0, 1, 2, ... in line order, '#' lines comments.
inline constexpr std::string_view kLetterListPath = "Letters/Letters";

// What the numbers of the tables must fit. Every letter a table names is above 0 and has
// a picture; the level table holds one line per level, in level order.
struct TableLimits {
    int letterCount = 0; // letters 0 to letterCount - 1 have a picture
    int levelCount = Config::totalLevel;
};

// The loaded game data, loadable without a game manager (tools, the content check).
struct RuleTables {
    BasicTable CurveConfig;
    BasicTable Flip_Clockwise_Config;
    BasicTable Flip_Counter_Clockwise_Config;
    BasicTable Mirror_Vertical_Config;
    BasicTable Mirror_Horizontal_Config;
    MergeTable MergeConfig;
    LevelTable LevelConfig;
    // One name per level, in level order.
    std::vector<std::string> levelName;
    // Fewest placed buildings per level, in level order (loadParTable).
    std::vector<int> par;
    // The number of shipped letter pictures: letter IDs 0 to letterCount - 1.
    int letterCount = 0;
};

// Each parser adds the lines of `text` to `out` in order and stops at the first defect,
// keeping what the lines before it added. `resource` only names the text in the error.
std::optional<DataError> parseBasicTable(std::string_view resource, std::string_view text,
                                         const TableLimits& limits, BasicTable& out);
std::optional<DataError> parseMergeTable(std::string_view resource, std::string_view text,
                                         const TableLimits& limits, MergeTable& out);
// Also appends the level names to `names`; a table that stops before its last level is
// a defect too.
std::optional<DataError> parseLevelTable(std::string_view resource, std::string_view text,
                                         const TableLimits& limits, LevelTable& out,
                                         std::vector<std::string>& names);
// One line per level, in level order: the level and its par (1 or more).
std::optional<DataError> parseParTable(std::string_view resource, std::string_view text,
                                       const TableLimits& limits, std::vector<int>& out);
// Counts the letters of the letter list into `letterCount`.
std::optional<DataError> parseLetterList(std::string_view resource, std::string_view text,
                                         int& letterCount);

// Loads "Config/" + fileName as a basic table into `out` (which it empties first).
std::optional<DataError> loadBasicTable(const TextLoader& load, std::string_view fileName,
                                        const TableLimits& limits, BasicTable& out);

// Loads "Config/Dev Config - Merge" into `out` (which it empties first).
std::optional<DataError> loadMergeTable(const TextLoader& load, const TableLimits& limits,
                                        MergeTable& out);
// Loads "Config/Dev Config - Level" into `out` and `names` (which it empties first).
std::optional<DataError> loadLevelTable(const TextLoader& load, const TableLimits& limits,
                                        LevelTable& out, std::vector<std::string>& names);
// Loads "Config/Dev Config - Par" into `out` (which it empties first). Apart from the
// seven, since the content tool derives it from them.
std::optional<DataError> loadParTable(const TextLoader& load, const TableLimits& limits,
                                      std::vector<int>& out);
// Loads "Letters/Letters" into `letterCount`.
std::optional<DataError> loadLetterList(const TextLoader& load, int& letterCount);

// Loads the letter list, then the seven tables in the game's order (flip counter-clockwise,
// mirror vertical, curve, flip clockwise, mirror horizontal, merge, level), into a fresh
// value. Stops at the first defect: the table it was loading keeps the lines before it,
// the tables after it stay empty.
std::optional<DataError> loadRuleTables(const TextLoader& load, RuleTables& out);

// Reads "Config/Dev Config - Curve" from "<dir>/Config/Dev Config - Curve.csv" (else
// ".txt"), as the game's file-backed text resources do.
TextLoader directoryTextLoader(std::string dir);

} // namespace glyph

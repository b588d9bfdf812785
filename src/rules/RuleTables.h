#pragma once

#include "rules/DataError.h"
#include "rules/OrderedMap.h"
#include "rules/listInt.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class TextResources;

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

// The seven rule tables, loadable without a game manager (tools, the content check).
struct RuleTables {
    BasicTable CurveConfig;
    BasicTable Flip_Clockwise_Config;
    BasicTable Flip_Counter_Clockwise_Config;
    BasicTable Mirror_Vertical_Config;
    BasicTable Mirror_Horizontal_Config;
    MergeTable MergeConfig;
    LevelTable LevelConfig;
    // One name per data line of the level table, in line order.
    std::vector<std::string> levelName;
};

// Each parser adds the lines of `text` to `out` in order and stops at the first defect,
// keeping what the lines before it added. `resource` only names the text in the error.
std::optional<DataError> parseBasicTable(std::string_view resource, std::string_view text,
                                         BasicTable& out);
std::optional<DataError> parseMergeTable(std::string_view resource, std::string_view text,
                                         MergeTable& out);
std::optional<DataError> parseLevelTable(std::string_view resource, std::string_view text,
                                         LevelTable& out, std::vector<std::string>& names);

// Loads "Config/" + fileName as a basic table into `out` (which it empties first).
std::optional<DataError> loadBasicTable(const TextLoader& load, std::string_view fileName,
                                        BasicTable& out);

// Loads "Config/Dev Config - Merge" into `out` (which it empties first).
std::optional<DataError> loadMergeTable(const TextLoader& load, MergeTable& out);
// Loads "Config/Dev Config - Level" into `out` (which it empties first), appending the
// level names to `names`.
std::optional<DataError> loadLevelTable(const TextLoader& load, LevelTable& out,
                                        std::vector<std::string>& names);

// Loads the seven tables in the game's order (flip counter-clockwise, mirror vertical, curve,
// flip clockwise, mirror horizontal, merge, level). Stops at the first defect: the table it
// was loading keeps the lines before it, the tables after it stay empty.
std::optional<DataError> loadRuleTables(const TextLoader& load, RuleTables& out);

// Reads the engine's text resources (which must outlive the loader).
TextLoader textLoaderOf(const TextResources& texts);
// Reads "Config/Dev Config - Curve" from "<dir>/Config/Dev Config - Curve.csv", as the
// game's file-backed text resources do.
TextLoader directoryTextLoader(std::string dir);

} // namespace glyph

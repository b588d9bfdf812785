/*
 * Turns comma-separated text resources into the rule tables and reports the first defect with its
 * resource, line and cell. Each load function empties its output, fetches the text through the
 * TextLoader and hands it to the matching parser; the table parsers run a lambda per data line
 * through forEachDataLine, while the letter list has a loop of its own. An empty optional means
 * success all through, so an error passes up unchanged. The letter list has to be loaded before
 * the tables, because its length is the bound against which their letters are checked.
 */
#include "rules/tables/RuleTables.h"

#include "base/PrintableText.h"
#include "base/ReadFile.h"
#include "rules/tables/TableText.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace glyph {

namespace {

constexpr std::size_t kBasicCells = 4; // key, two unread cells, the output letter
constexpr std::size_t kMergeCells = 4; // key, two unread cells, the first recipe
constexpr std::size_t kLevelCells = 2; // key, name
constexpr std::size_t kParCells = 2;   // level, fewest buildings
constexpr std::size_t kOutputCell = 3;
constexpr std::size_t kFirstRecipeCell = 3;
// Equal to kLevelCells, so the targets lie beyond the required cells and a level line without
// targets is accepted.
constexpr std::size_t kFirstTargetCell = 2;

// Calls `f(line, cells)` for each data line, the header being line 1 of the file. Lines
// that the trim of the whole text removes still count, so numbers match the file.
template <class F> std::optional<DataError> forEachDataLine(std::string_view text, F&& f) {
    // The pointer difference below needs trimText to return a view into `text`, not into a copy.
    const std::string_view body = trimText(text);
    const std::string_view lead =
        text.substr(0, static_cast<std::size_t>(body.data() - text.data()));
    int line = 1 + static_cast<int>(std::count(lead.begin(), lead.end(), '\n'));
    std::vector<std::string_view> cells;
    // Starting at the first line break skips the header; text with no break after trimming has no
    // data lines and yields no error. Blank lines at the end are trimmed away with the body, but
    // one between data lines still reaches `f`.
    std::size_t start = body.find('\n');
    while (start != std::string_view::npos) {
        ++line;
        const std::size_t end = body.find('\n', start + 1);
        const std::string_view raw = body.substr(
            start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
        // One vector serves all the lines and its views point into `text`, so `f` must copy
        // whatever it wants to keep past its call.
        splitText(trimText(raw), ',', cells);
        if (auto error = f(line, cells)) {
            return error;
        }
        start = end;
    }
    return std::nullopt;
}

DataError lineError(std::string_view resource, int line, std::size_t cell, std::string what) {
    return {std::string(resource), line, static_cast<int>(cell), std::move(what)};
}

// Must run before a parser indexes `cells`, since the readers below do no bounds check of their
// own.
std::optional<DataError> checkCellCount(std::string_view resource, int line,
                                        const std::vector<std::string_view>& cells,
                                        std::size_t needed) {
    if (cells.size() >= needed) {
        return std::nullopt;
    }
    // A single empty cell is what a blank line comes to, so it gets its own message, about the
    // line as a whole.
    if (cells.size() == 1 && cells[0].empty()) {
        return DataError{std::string(resource), line, -1,
                         "blank line (a line needs at least " + std::to_string(needed) + " cells)"};
    }
    // Cells count from 0, so the size is also the index of the first absent cell: a line "3,a"
    // that needs 4 cells reports cell 2 as missing and says that the line has 2 cells.
    return lineError(resource, line, cells.size(),
                     "missing (the line has " + std::to_string(cells.size()) +
                         (cells.size() == 1 ? " cell)" : " cells)"));
}

// `result` must be a failure: anything but OutOfRange, Ok included, is worded as "not a whole
// number".
std::string numberProblem(std::string_view shown, NumberCell result) {
    return '"' + std::string(shown) + '"' +
           (result == NumberCell::OutOfRange ? " is outside the 32-bit range"
                                             : " is not a whole number");
}

// Reads cell `index` as a number; on failure the error quotes the trimmed cell.
std::optional<DataError> readNumber(std::string_view resource, int line,
                                    const std::vector<std::string_view>& cells, std::size_t index,
                                    int& value) {
    const NumberCell r = parseNumberCell(cells[index], value);
    if (r == NumberCell::Ok) {
        return std::nullopt;
    }
    return lineError(resource, line, index, numberProblem(trimText(cells[index]), r));
}

// Every letter a table names is a letter (0 is none) with a shipped picture.
std::optional<DataError> checkLetter(std::string_view resource, int line, std::size_t cell,
                                     int letter, const TableLimits& limits) {
    if (letter <= 0) {
        return lineError(resource, line, cell,
                         "letter " + std::to_string(letter) +
                             " is not a letter (letter IDs start at 1)");
    }
    // IDs run from 0, so the count itself is already too high: with 27 letters, 26 passes and 27
    // fails. A default TableLimits has a count of 0 and therefore rejects every letter.
    if (letter >= limits.letterCount) {
        return lineError(resource, line, cell,
                         "letter " + std::to_string(letter) + " has no picture");
    }
    return std::nullopt;
}

// Reads cell `index` as a number that names a letter.
std::optional<DataError> readLetter(std::string_view resource, int line,
                                    const std::vector<std::string_view>& cells, std::size_t index,
                                    const TableLimits& limits, int& letter) {
    if (auto e = readNumber(resource, line, cells, index, letter)) {
        return e;
    }
    return checkLetter(resource, line, index, letter, limits);
}

// Remembers the line of each key, so a repeated key can point at its first line.
class KeyLines {
public:
    // emplace leaves an existing entry alone, so the first line noted for a key stays.
    void note(int key, int line) { lines_.emplace(key, line); }
    DataError repeated(std::string_view resource, int line, int key) const {
        std::string what = "key " + std::to_string(key) + " is already in the table";
        // The key may be unknown here if the caller passed a table that already held entries, as
        // the parsers do not empty it; the message then leaves the line out.
        if (auto it = lines_.find(key); it != lines_.end()) {
            what += " (line " + std::to_string(it->second) + ")";
        }
        return lineError(resource, line, 0, std::move(what));
    }

private:
    std::unordered_map<int, int> lines_;
};

std::string resourcePath(std::string_view fileName) {
    return std::string(kConfigFolder) + std::string(fileName);
}

std::optional<DataError> missing(const std::string& path) {
    return DataError{path, 0, -1, "no such text resource"};
}

// Reads the resource at `path` and hands its text to `parse`.
template <class Parse>
std::optional<DataError> loadResource(const TextLoader& load, const std::string& path,
                                      Parse&& parse) {
    // Calling an empty std::function throws, so an unset loader is treated like a resource that
    // does not exist. `text` owns the characters until `parse` returns, which keeps the parser's
    // views valid.
    const std::optional<std::string> text = load ? load(path) : std::nullopt;
    if (!text) {
        return missing(path);
    }
    return parse(path, *text);
}

} // namespace

// Adds one entry per line that has an output letter. With "3,a,b,7" the table maps 3 to 7; the two
// middle cells must be present but may hold anything.
std::optional<DataError> parseBasicTable(std::string_view resource, std::string_view text,
                                         const TableLimits& limits, BasicTable& out) {
    KeyLines keys;
    return forEachDataLine(text, [&](int line, const std::vector<std::string_view>& cells) {
        if (auto e = checkCellCount(resource, line, cells, kBasicCells)) {
            return e;
        }
        // An empty output cell means the letter has no entry. The test comes before the key is
        // read, so the key of such a line is not checked at all. The type is spelled out because a
        // lambda's return statements must all deduce the same type, here that of `e`.
        if (trimText(cells[kOutputCell]).empty()) {
            return std::optional<DataError>{};
        }
        int key = 0, value = 0;
        if (auto e = readLetter(resource, line, cells, 0, limits, key)) {
            return e;
        }
        if (auto e = readLetter(resource, line, cells, kOutputCell, limits, value)) {
            return e;
        }
        // tryAdd refuses a key already present and keeps its first value, so a repeated key is an
        // error and not an overwrite.
        if (!out.tryAdd(key, value)) {
            return std::optional<DataError>{keys.repeated(resource, line, key)};
        }
        // Noted only after a successful add, so a later duplicate is pointed to the line that
        // supplied the entry.
        keys.note(key, line);
        return std::optional<DataError>{};
    });
}

// Builds one entry per output letter from the recipe cells that follow the unread ones. The line
// "5,a,b,1+2,,3+3" gives key 5 the recipes {1, 2} and {3, 3}. Line order and cell order are both
// kept, because caculateOutput takes the first recipe that matches.
std::optional<DataError> parseMergeTable(std::string_view resource, std::string_view text,
                                         const TableLimits& limits, MergeTable& out) {
    KeyLines keys;
    std::vector<std::string_view> parts;
    return forEachDataLine(text, [&](int line, const std::vector<std::string_view>& cells) {
        if (auto e = checkCellCount(resource, line, cells, kMergeCells)) {
            return e;
        }
        // The first recipe cell decides for the whole line: when it is empty, the line is skipped
        // with its key and later cells unread.
        if (trimText(cells[kFirstRecipeCell]).empty()) {
            return std::optional<DataError>{};
        }
        std::vector<listInt> recipes;
        for (std::size_t c = kFirstRecipeCell; c < cells.size(); ++c) {
            const std::string_view cell = trimText(cells[c]);
            if (cell.empty()) {
                continue; // an empty cell leaves no gap among the recipes
            }
            splitText(cell, '+', parts);
            listInt recipe;
            recipe.vs.reserve(parts.size());
            for (std::string_view part : parts) {
                int letter = 0;
                const NumberCell r = parseNumberCell(part, letter);
                if (r != NumberCell::Ok) {
                    // Quotes the whole cell rather than the part, because a bad part may be empty:
                    // "2+" splits into "2" and "", and an empty quote would not show where the
                    // fault is.
                    return std::optional<DataError>{
                        lineError(resource, line, c, numberProblem(cell, r))};
                }
                if (auto e = checkLetter(resource, line, c, letter, limits)) {
                    return e;
                }
                recipe.vs.push_back(letter);
            }
            recipes.push_back(std::move(recipe));
        }
        // The key is read once the recipes are: a line bad in both reports the recipe.
        int key = 0;
        // The key is the letter the merge puts out. Requiring it to be above 0 keeps it apart from
        // the 0 that caculateOutput returns when nothing matches.
        if (auto e = readLetter(resource, line, cells, 0, limits, key)) {
            return e;
        }
        if (!out.tryAdd(key, std::move(recipes))) {
            return std::optional<DataError>{keys.repeated(resource, line, key)};
        }
        keys.note(key, line);
        return std::optional<DataError>{};
    });
}

// Fills `out` and `names` side by side, one element each per line. Both should start empty: the
// order check compares the key with out.size() only, so names left over from before would shift
// every name away from its level.
std::optional<DataError> parseLevelTable(std::string_view resource, std::string_view text,
                                         const TableLimits& limits, LevelTable& out,
                                         std::vector<std::string>& names) {
    KeyLines keys;
    auto error = forEachDataLine(text, [&](int line, const std::vector<std::string_view>& cells) {
        if (auto e = checkCellCount(resource, line, cells, kLevelCells)) {
            return e;
        }
        std::vector<int> targets;
        for (std::size_t c = kFirstTargetCell; c < cells.size(); ++c) {
            if (trimText(cells[c]).empty()) {
                continue;
            }
            int letter = 0;
            if (auto e = readLetter(resource, line, cells, c, limits, letter)) {
                return e;
            }
            targets.push_back(letter);
        }
        // The key is read once the targets are: a line bad in both reports the target.
        int key = 0;
        if (auto e = readNumber(resource, line, cells, 0, key)) {
            return e;
        }
        // Comes first so that the key is known not to be negative when it is cast to size_t below.
        if (key < 0 || key >= limits.levelCount) {
            return std::optional<DataError>{lineError(
                resource, line, 0,
                "level " + std::to_string(key) + " is out of range (levels run from 0 to " +
                    std::to_string(limits.levelCount - 1) + ")")};
        }
        // Tested before the order check, which would also reject a repeat but with a less helpful
        // message. After levels 0 and 1, another 1 is reported as a repeat with its first line,
        // while 3 is out of order with level 2 expected.
        if (out.contains(key)) {
            return std::optional<DataError>{keys.repeated(resource, line, key)};
        }
        // Levels are found by key and their names by position: the two must agree.
        if (static_cast<std::size_t>(key) != out.size()) {
            return std::optional<DataError>{lineError(resource, line, 0,
                                                      "level " + std::to_string(key) +
                                                          " is out of order (expected level " +
                                                          std::to_string(out.size()) + ")")};
        }
        // The name is shown to the player and written into the content check's JSON.
        const std::string_view name = trimText(cells[1]);
        if (!isValidUtf8(name)) {
            return std::optional<DataError>{
                lineError(resource, line, 1, '"' + std::string(name) + "\" is not valid UTF-8")};
        }
        // A failing line adds neither its entry nor its name.
        out.tryAdd(key, std::move(targets));
        keys.note(key, line);
        names.emplace_back(name);
        return std::optional<DataError>{};
    });
    // Because keys arrive as 0, 1, 2 and so on, the size is the first level not seen: a table
    // ending after level 25 of 28 reports level 26. The max keeps a negative levelCount from
    // turning into a huge size_t. A parse error takes precedence, as it would explain the
    // shortfall.
    if (!error && out.size() < static_cast<std::size_t>(std::max(limits.levelCount, 0))) {
        error = DataError{std::string(resource), 0, -1,
                          "level " + std::to_string(out.size()) + " is missing"};
    }
    return error;
}

// Works like parseLevelTable but stores only the par, the position in `out` being the level. `out`
// must therefore start empty.
std::optional<DataError> parseParTable(std::string_view resource, std::string_view text,
                                       const TableLimits& limits, std::vector<int>& out) {
    auto error = forEachDataLine(text, [&](int line, const std::vector<std::string_view>& cells) {
        if (auto e = checkCellCount(resource, line, cells, kParCells)) {
            return e;
        }
        int key = 0;
        if (auto e = readNumber(resource, line, cells, 0, key)) {
            return e;
        }
        // Pars are found by position: one line per level, in level order.
        if (key != static_cast<int>(out.size()) || key >= limits.levelCount) {
            return std::optional<DataError>{
                lineError(resource, line, 0,
                          "level " + std::to_string(key) +
                              (key >= limits.levelCount || key < 0
                                   ? " is out of range (levels run from 0 to " +
                                         std::to_string(limits.levelCount - 1) + ")"
                                   : " is out of order (expected level " +
                                         std::to_string(out.size()) + ")"))};
        }
        int par = 0;
        if (auto e = readNumber(resource, line, cells, 1, par)) {
            return e;
        }
        // Every level needs at least one placed building.
        if (par < 1) {
            return std::optional<DataError>{
                lineError(resource, line, 1, "par " + std::to_string(par) + " is below 1")};
        }
        out.push_back(par);
        return std::optional<DataError>{};
    });
    if (!error && out.size() < static_cast<std::size_t>(std::max(limits.levelCount, 0))) {
        error = DataError{std::string(resource), 0, -1,
                          "level " + std::to_string(out.size()) + " is missing"};
    }
    return error;
}

// Reads rows divided by '|', with no header line, so forEachDataLine does not fit. On failure
// `letterCount` keeps the number of letters accepted before the bad row.
std::optional<DataError> parseLetterList(std::string_view resource, std::string_view text,
                                         int& letterCount) {
    letterCount = 0;
    int line = 0;
    std::size_t start = 0;
    // `<=` together with start = end + 1 ends the loop after the last row, with or without a final
    // line break. For "0|a\n1|b", 7 characters long, `end` is 3 and then 7, and `start` goes 0, 4,
    // 8. Text ending in a break yields one more empty row, which is skipped.
    while (start <= text.size()) {
        // Counts blank and comment rows as well, so an error names the real line of the text.
        ++line;
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view row = trimText(text.substr(start, end - start));
        start = end + 1;
        if (row.empty() || row.front() == '#') {
            continue;
        }
        // Without a '|', find gives npos and substr takes the whole row, so a row holding just an
        // ID is accepted. The other columns are not looked at.
        const std::string_view cell = trimText(row.substr(0, row.find('|')));
        int id = 0;
        if (const NumberCell r = parseNumberCell(cell, id); r != NumberCell::Ok) {
            return DataError{std::string(resource), line, -1,
                             "letter ID " + numberProblem(cell, r)};
        }
        // Letters are numbered by their line, so the list's length bounds every letter ID.
        if (id != letterCount) {
            return DataError{std::string(resource), line, -1,
                             "letter " + std::to_string(id) + " is out of order (expected letter " +
                                 std::to_string(letterCount) + ")"};
        }
        ++letterCount;
    }
    return std::nullopt;
}

std::optional<DataError> loadBasicTable(const TextLoader& load, std::string_view fileName,
                                        const TableLimits& limits, BasicTable& out) {
    // Emptied before loading, so a missing resource leaves an empty table and not the previous
    // contents.
    out.clear();
    return loadResource(load, resourcePath(fileName),
                        [&](const std::string& path, std::string_view text) {
                            return parseBasicTable(path, text, limits, out);
                        });
}

std::optional<DataError> loadMergeTable(const TextLoader& load, const TableLimits& limits,
                                        MergeTable& out) {
    out.clear();
    return loadResource(load, resourcePath(kMergeFile),
                        [&](const std::string& path, std::string_view text) {
                            return parseMergeTable(path, text, limits, out);
                        });
}

std::optional<DataError> loadLevelTable(const TextLoader& load, const TableLimits& limits,
                                        LevelTable& out, std::vector<std::string>& names) {
    // Both are cleared together, since the parser relies on their positions agreeing.
    out.clear();
    names.clear();
    return loadResource(load, resourcePath(kLevelFile),
                        [&](const std::string& path, std::string_view text) {
                            return parseLevelTable(path, text, limits, out, names);
                        });
}

std::optional<DataError> loadParTable(const TextLoader& load, const TableLimits& limits,
                                      std::vector<int>& out) {
    out.clear();
    return loadResource(load, resourcePath(kParFile),
                        [&](const std::string& path, std::string_view text) {
                            return parseParTable(path, text, limits, out);
                        });
}

std::optional<DataError> loadLetterList(const TextLoader& load, int& letterCount) {
    letterCount = 0;
    // The constant is already a full path, so it does not go through resourcePath.
    return loadResource(load, std::string(kLetterListPath),
                        [&](const std::string& path, std::string_view text) {
                            return parseLetterList(path, text, letterCount);
                        });
}

std::optional<DataError> loadRuleTables(const TextLoader& load, RuleTables& out) {
    // Also resets `par`, which is not loaded here; a caller that needs the pars calls loadParTable
    // afterwards.
    out = RuleTables{};
    if (auto e = loadLetterList(load, out.letterCount)) {
        return e;
    }
    // Built only now because it copies the count; made before loadLetterList it would hold 0, and
    // the first letter read from a table would be rejected.
    const TableLimits limits{out.letterCount, Config::totalLevel};
    // The order decides which defect is reported when several tables have one. The pointers lead
    // into `out`, so each table is filled in place.
    const std::pair<std::string_view, BasicTable*> basics[] = {
        {kFlipCounterClockwiseFile, &out.Flip_Counter_Clockwise_Config},
        {kMirrorVerticalFile, &out.Mirror_Vertical_Config},
        {kCurveFile, &out.CurveConfig},
        {kFlipClockwiseFile, &out.Flip_Clockwise_Config},
        {kMirrorHorizontalFile, &out.Mirror_Horizontal_Config},
    };
    for (const auto& [file, table] : basics) {
        if (auto e = loadBasicTable(load, file, limits, *table)) {
            return e;
        }
    }
    if (auto e = loadMergeTable(load, limits, out.MergeConfig)) {
        return e;
    }
    // Loaded last, so its result is the result of the whole load.
    return loadLevelTable(load, limits, out.LevelConfig, out.levelName);
}

TextLoader directoryTextLoader(std::string dir) {
    // The path is moved into the closure, so the loader and its copies do not depend on the
    // caller's string.
    return [root = std::filesystem::path(std::move(dir))](
               const std::string& path) -> std::optional<std::string> {
        // The extension is appended to the string, not set with replace_extension, which would cut
        // a resource name at its last dot.
        const std::string base = (root / path).string();
        // The order matters: where both files can be read, the .csv one wins and the .txt one is
        // not opened.
        for (const char* ext : {".csv", ".txt"}) {
            if (auto text = readRegularFile(base + ext)) {
                return text;
            }
        }
        return std::nullopt;
    };
}

} // namespace glyph

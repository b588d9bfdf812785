/*
 * Turns comma-separated text resources into the rule tables, stopping at the first defect.
 * `loadRuleTables` calls one loader per table; each goes through `loadResource`, which fetches the
 * text and hands it to the matching parser. The parsers share `forEachDataLine`, which cuts lines
 * into cells and passes on the first error a line's handler returns. Loaders empty their table
 * first, while parsers only add to it. An empty optional means success at every level.
 */
#include "rules/RuleTables.h"

#include "platform/services/FileTextResources.h"
#include "rules/TableText.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace glyph {

namespace {

// The first three constants are the fewest cells a line may have; the other three are positions
// counted from 0, so cell 3 is the fourth.
constexpr std::size_t kBasicCells = 4; // key, two unread cells, the output letter
constexpr std::size_t kMergeCells = 4; // key, two unread cells, the first recipe
constexpr std::size_t kLevelCells = 2; // key, name
constexpr std::size_t kOutputCell = 3;
constexpr std::size_t kFirstRecipeCell = 3;
constexpr std::size_t kFirstTargetCell = 2;

// Calls `f(line, cells)` for each data line, the header being line 1 of the file. Lines
// that the trim of the whole text removes still count, so numbers match the file.
template <class F> std::optional<DataError> forEachDataLine(std::string_view text, F&& f) {
    // The pointer difference below is the length trimmed off the front, so `trimText` must return
    // a view into `text` itself.
    const std::string_view body = trimText(text);
    const std::string_view lead =
        text.substr(0, static_cast<std::size_t>(body.data() - text.data()));
    int line = 1 + static_cast<int>(std::count(lead.begin(), lead.end(), '\n'));
    std::vector<std::string_view> cells;
    // Starting at the first newline skips the header. A body without a newline has no data lines
    // and counts as success.
    std::size_t start = body.find('\n');
    while (start != std::string_view::npos) {
        ++line;
        // The last line has no newline after it: `end` is then `npos`, the rest of the body is
        // taken, and the loop stops.
        const std::size_t end = body.find('\n', start + 1);
        const std::string_view raw = body.substr(
            start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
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

std::optional<DataError> checkCellCount(std::string_view resource, int line,
                                        const std::vector<std::string_view>& cells,
                                        std::size_t needed) {
    if (cells.size() >= needed) {
        return std::nullopt;
    }
    // A blank line splits into one empty cell. It gets its own message, with -1 because the defect
    // belongs to no single cell.
    if (cells.size() == 1 && cells[0].empty()) {
        return DataError{std::string(resource), line, -1,
                         "blank line (a line needs at least " + std::to_string(needed) + " cells)"};
    }
    // The count of cells present is also the index of the first absent one: a line with 2 cells
    // where 4 are needed reports cell 2.
    return lineError(resource, line, cells.size(),
                     "missing (the line has " + std::to_string(cells.size()) +
                         (cells.size() == 1 ? " cell)" : " cells)"));
}

std::string numberProblem(std::string_view shown, NumberCell result) {
    return '"' + std::string(shown) + '"' +
           (result == NumberCell::OutOfRange ? " is outside the 32-bit range"
                                             : " is not a whole number");
}

// Reads cell `index` as a number; on failure the error quotes the trimmed cell.
std::optional<DataError> readNumber(std::string_view resource, int line,
                                    const std::vector<std::string_view>& cells, std::size_t index,
                                    int& value) {
    // The index is not checked here, so callers must first make sure that the line is long enough.
    const NumberCell r = parseNumberCell(cells[index], value);
    if (r == NumberCell::Ok) {
        return std::nullopt;
    }
    return lineError(resource, line, index, numberProblem(trimText(cells[index]), r));
}

// Remembers the line of each key, so a repeated key can point at its first line.
class KeyLines {
public:
    // `emplace` leaves an existing entry alone, so the first line noted for a key stands.
    void note(int key, int line) { lines_.emplace(key, line); }
    DataError repeated(std::string_view resource, int line, int key) const {
        std::string what = "key " + std::to_string(key) + " is already in the table";
        // A key that was in the table before this parse has no noted line, and the message then
        // names none.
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

// Reads "Config/" + fileName and hands its text to `parse`.
template <class Parse>
std::optional<DataError> loadResource(const TextLoader& load, std::string_view fileName,
                                      Parse&& parse) {
    const std::string path = resourcePath(fileName);
    // Calling an empty `std::function` would throw, so an absent loader is treated like a missing
    // resource.
    const std::optional<std::string> text = load ? load(path) : std::nullopt;
    if (!text) {
        return missing(path);
    }
    // The parser works on views into the local `text`, which is gone after the return, so whatever
    // it stores must be a copy.
    return parse(path, *text);
}

} // namespace

std::optional<DataError> parseBasicTable(std::string_view resource, std::string_view text,
                                         BasicTable& out) {
    KeyLines keys;
    return forEachDataLine(text, [&](int line, const std::vector<std::string_view>& cells) {
        if (auto e = checkCellCount(resource, line, cells, kBasicCells)) {
            return e;
        }
        // A line without an output letter is skipped before its key is read, so `7,,,` adds
        // nothing and even a bad or repeated key on such a line raises no error.
        if (trimText(cells[kOutputCell]).empty()) {
            // The type is spelled out because the lambda's return type is deduced: a plain
            // `std::nullopt` would not match the other returns.
            return std::optional<DataError>{};
        }
        int key = 0, value = 0;
        if (auto e = readNumber(resource, line, cells, 0, key)) {
            return e;
        }
        if (auto e = readNumber(resource, line, cells, kOutputCell, value)) {
            return e;
        }
        if (!out.tryAdd(key, value)) {
            return std::optional<DataError>{keys.repeated(resource, line, key)};
        }
        keys.note(key, line);
        return std::optional<DataError>{};
    });
}

std::optional<DataError> parseMergeTable(std::string_view resource, std::string_view text,
                                         MergeTable& out) {
    KeyLines keys;
    std::vector<std::string_view> parts;
    return forEachDataLine(text, [&](int line, const std::vector<std::string_view>& cells) {
        if (auto e = checkCellCount(resource, line, cells, kMergeCells)) {
            return e;
        }
        // The first recipe cell alone decides whether the line counts: if it is empty, the line is
        // skipped with its key unread, whatever the later cells hold.
        if (trimText(cells[kFirstRecipeCell]).empty()) {
            return std::optional<DataError>{};
        }
        // For example, `5,a,b,1+2,,3` stores key 5 with the two recipes {1, 2} and {3}; the cells
        // `a` and `b` are not read.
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
                    // The error quotes the whole cell and not just the failing part, so a bad
                    // letter in `3+x` is shown as "3+x".
                    return std::optional<DataError>{
                        lineError(resource, line, c, numberProblem(cell, r))};
                }
                recipe.vs.push_back(letter);
            }
            recipes.push_back(std::move(recipe));
        }
        // The key is read once the recipes are: a line bad in both reports the recipe.
        int key = 0;
        if (auto e = readNumber(resource, line, cells, 0, key)) {
            return e;
        }
        if (!out.tryAdd(key, std::move(recipes))) {
            return std::optional<DataError>{keys.repeated(resource, line, key)};
        }
        keys.note(key, line);
        return std::optional<DataError>{};
    });
}

std::optional<DataError> parseLevelTable(std::string_view resource, std::string_view text,
                                         LevelTable& out, std::vector<std::string>& names) {
    KeyLines keys;
    return forEachDataLine(text, [&](int line, const std::vector<std::string_view>& cells) {
        if (auto e = checkCellCount(resource, line, cells, kLevelCells)) {
            return e;
        }
        // A level without targets is still added, with an empty list: `4,Name` is a complete line.
        std::vector<int> targets;
        for (std::size_t c = kFirstTargetCell; c < cells.size(); ++c) {
            if (trimText(cells[c]).empty()) {
                continue;
            }
            int letter = 0;
            if (auto e = readNumber(resource, line, cells, c, letter)) {
                return e;
            }
            targets.push_back(letter);
        }
        // The key is read once the targets are: a line bad in both reports the target.
        int key = 0;
        if (auto e = readNumber(resource, line, cells, 0, key)) {
            return e;
        }
        // A failing line adds neither its entry nor its name.
        if (!out.tryAdd(key, std::move(targets))) {
            return std::optional<DataError>{keys.repeated(resource, line, key)};
        }
        keys.note(key, line);
        // The name is copied out of the text after trimming. An empty name cell adds an empty
        // string, which keeps one name for each level added.
        names.emplace_back(trimText(cells[1]));
        return std::optional<DataError>{};
    });
}

std::optional<DataError> loadBasicTable(const TextLoader& load, std::string_view fileName,
                                        BasicTable& out) {
    out.clear();
    return loadResource(load, fileName, [&](const std::string& path, std::string_view text) {
        return parseBasicTable(path, text, out);
    });
}

std::optional<DataError> loadMergeTable(const TextLoader& load, MergeTable& out) {
    out.clear();
    return loadResource(load, kMergeFile, [&](const std::string& path, std::string_view text) {
        return parseMergeTable(path, text, out);
    });
}

std::optional<DataError> loadLevelTable(const TextLoader& load, LevelTable& out,
                                        std::vector<std::string>& names) {
    // Only the table is emptied; `names` keeps what it had, so loading twice into the same list
    // appends the names twice.
    out.clear();
    return loadResource(load, kLevelFile, [&](const std::string& path, std::string_view text) {
        return parseLevelTable(path, text, out, names);
    });
}

std::optional<DataError> loadRuleTables(const TextLoader& load, RuleTables& out) {
    // Replacing the whole struct also empties `levelName`, which `loadLevelTable` would only
    // append to, and ensures that tables not reached after a defect hold nothing from an earlier
    // load.
    out = RuleTables{};
    // The array order is the loading order, so it decides which defect is reported when several
    // files have one.
    const std::pair<std::string_view, BasicTable*> basics[] = {
        {kFlipCounterClockwiseFile, &out.Flip_Counter_Clockwise_Config},
        {kMirrorVerticalFile, &out.Mirror_Vertical_Config},
        {kCurveFile, &out.CurveConfig},
        {kFlipClockwiseFile, &out.Flip_Clockwise_Config},
        {kMirrorHorizontalFile, &out.Mirror_Horizontal_Config},
    };
    for (const auto& [file, table] : basics) {
        if (auto e = loadBasicTable(load, file, *table)) {
            return e;
        }
    }
    if (auto e = loadMergeTable(load, out.MergeConfig)) {
        return e;
    }
    return loadLevelTable(load, out.LevelConfig, out.levelName);
}

TextLoader textLoaderOf(const TextResources& texts) {
    return [&texts](const std::string& path) { return texts.load(path); };
}

TextLoader directoryTextLoader(std::string dir) {
    // `std::function` needs a callable that can be copied. The shared pointer lets copies of the
    // loader use one resource object and keeps it alive until the last copy is gone.
    auto texts = std::make_shared<const FileTextResources>(std::move(dir));
    return [texts](const std::string& path) { return texts->load(path); };
}

} // namespace glyph

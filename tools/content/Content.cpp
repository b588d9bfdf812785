/*
 * Turns a letter set into the text of the game's content files and puts them on disk. Generation
 * derives the rule tables once, formats each as comma-separated rows and adds a picture for each
 * letter, all in memory, so a bad level design throws before any file is touched. Writing is a
 * separate step that takes the finished list and then clears out letter pictures that are not on
 * it.
 */
#include "Content.h"

#include "Levels.h"
#include "Picture.h"
#include "rules/tables/RuleTables.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

namespace glyph::content {

namespace {

// "letter_<digits>.svg"
bool isLetterPicture(const std::string& name) {
    const std::string head = "letter_";
    const std::string tail = ".svg";
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    // The size test above leaves at least one character here: in "letter_12.svg", 13 long, the
    // loop checks indexes 7 and 8.
    for (std::size_t i = head.size(); i < name.size() - tail.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return true;
}

std::string configPath(std::string_view name) {
    return std::string(kConfigFolder) + std::string(name) + ".csv";
}

// A pair's two IDs stand in the first and last columns with the letters' names between them. Cells
// are not quoted, so a comma in a name would shift the columns.
std::string basicTable(const LetterSet& set, const DerivedTables::Pairs& pairs) {
    std::string out = "Letter,Name,Becomes,Output\n";
    for (const auto& [from, to] : pairs) {
        out += std::to_string(from) + "," + set[from].name + "," + set[to].name + "," +
               std::to_string(to) + "\n";
    }
    return out;
}

// Rows vary in length, with one cell per recipe after the first three: inputs 1 and 2 become
// "1+2". The example column spells out the first recipe by name, so each output needs at least one
// recipe.
std::string mergeTable(const LetterSet& set, const DerivedTables& tables) {
    std::string out = "Output,Name,Example,Recipes\n";
    for (const auto& [to, recipes] : tables.merge) {
        std::string example;
        for (int id : recipes.front()) {
            example += (example.empty() ? "" : " + ") + set[id].name;
        }
        out += std::to_string(to) + "," + set[to].name + "," + example;
        for (const auto& r : recipes) {
            std::string cell;
            for (int id : r) {
                if (!cell.empty()) {
                    cell += '+';
                }
                cell += std::to_string(id);
            }
            out += "," + cell;
        }
        out += "\n";
    }
    return out;
}

std::string levelTable(const LetterSet& set) {
    std::string out = "Level,Name,Targets\n";
    // A level's number is its position in the design list, so inserting or reordering designs
    // renumbers the levels after it.
    int index = 0;
    for (const LevelDesign& level : levelDesigns()) {
        out += std::to_string(index) + "," + level.name;
        for (const std::string& target : level.targets) {
            const auto id = set.byName(target);
            if (!id) {
                throw std::runtime_error("level " + std::to_string(index) + " (" + level.name +
                                         ") wants an unknown letter \"" + target + "\"");
            }
            out += ',';
            out += std::to_string(*id);
        }
        out += "\n";
        ++index;
    }
    return out;
}

} // namespace

std::vector<ContentFile> generateContent(const LetterSet& set) {
    const DerivedTables t = deriveTables(set, kMaxMergeInputs);
    std::vector<ContentFile> files;
    files.push_back({"Letters/Letters.txt", set.text()});
    files.push_back({configPath(kCurveFile), basicTable(set, t.curve)});
    files.push_back({configPath(kFlipClockwiseFile), basicTable(set, t.flipClockwise)});
    files.push_back(
        {configPath(kFlipCounterClockwiseFile), basicTable(set, t.flipCounterClockwise)});
    files.push_back({configPath(kMirrorVerticalFile), basicTable(set, t.mirrorVertical)});
    files.push_back({configPath(kMirrorHorizontalFile), basicTable(set, t.mirrorHorizontal)});
    files.push_back({configPath(kMergeFile), mergeTable(set, t)});
    files.push_back({configPath(kLevelFile), levelTable(set)});
    for (const Letter& l : set.letters()) {
        files.push_back(
            {"Pictures/Letters/letter_" + std::to_string(l.id) + ".svg", letterPicture(l.shape)});
    }
    return files;
}

void writeContent(const std::string& assetsDir, const std::vector<ContentFile>& files) {
    namespace fs = std::filesystem;
    // Holds paths exactly as built from assetsDir. The clean-up below looks its directory entries
    // up here, so both sides must build paths the same way, or pictures just written would be
    // deleted.
    std::set<fs::path> written;
    for (const ContentFile& f : files) {
        const fs::path path = fs::path(assetsDir) / f.path;
        fs::create_directories(path.parent_path());
        // Binary mode keeps line ends as generated on every platform.
        std::ofstream out(path, std::ios::binary);
        out << f.text;
        if (!out) {
            throw std::runtime_error("cannot write " + path.string());
        }
        written.insert(path);
    }
    // This runs after all the writes, so a failed write leaves the old pictures in place. The
    // folder must exist by now, which writing a picture ensures; otherwise the iterator throws.
    const fs::path pictures = fs::path(assetsDir) / "Pictures/Letters";
    for (const auto& entry : fs::directory_iterator(pictures)) {
        // Only names of the generated pattern are candidates, so other files kept in this folder
        // survive.
        if (isLetterPicture(entry.path().filename().string()) && written.count(entry.path()) == 0) {
            fs::remove(entry.path());
        }
    }
}

} // namespace glyph::content

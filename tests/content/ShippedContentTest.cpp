// The shipped content: the committed files are what the generator makes, and the tables
// keep the promises of the letter model when read by the game's own loader.
#include "Content.h"
#include "ContentNotes.h"
#include "Levels.h"
#include "rules/solver/Solver.h"
#include "rules/tables/OutputRules.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unistd.h>

namespace glyph::content {
namespace {

namespace fs = std::filesystem;

// Points into the source tree through a path fixed at build time, so the tests read the committed
// files whatever directory they are run from.
const std::string kAssets = std::string(GLYPH_SOURCE_DIR) + "/assets";

// Reads bytes as they are, so a difference in line endings counts as a difference. A file that
// cannot be opened gives an empty string, which makes a missing committed file fail the comparison
// with its generated, non-empty twin.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns a set because directory iteration has no fixed order; two folders with the same names
// then compare equal.
std::set<std::string> letterPictures(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        out.insert(e.path().filename().string());
    }
    return out;
}

// Loads the content once for the whole suite and shares it between the tests, which reach the
// tables and letters through const accessors. Inside this class the plain name ShippedContent
// means the fixture, so the loaded struct has to be written content::ShippedContent.
class ShippedContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        auto c = loadShippedContent(kAssets, error);
        ASSERT_TRUE(c.has_value()) << error;
        content_ = new content::ShippedContent(std::move(*c));
    }
    // A fatal failure here keeps the test body from running, so tables() and letters() are not
    // called on a null pointer when loading failed.
    void SetUp() override { ASSERT_NE(content_, nullptr) << "the shipped content does not load"; }
    // Nulling the pointer matters when the suite is run again in one process: if the next load
    // failed, SetUp would otherwise see the old, deleted address and let the tests go on.
    static void TearDownTestSuite() {
        delete content_;
        content_ = nullptr;
    }
    static const RuleTables& tables() { return content_->tables; }
    static const LetterSet& letters() { return content_->letters; }
    static content::ShippedContent* content_;
};
content::ShippedContent* ShippedContent::content_ = nullptr;

// Generates everything into a temporary folder and compares it byte for byte with the committed
// assets. The walk covers the generated files, so a committed file without a generated twin does
// not show up in it; for the letter pictures the two sets of names are therefore compared as well.
TEST(ShippedFiles, RegeneratedContentMatchesTheCommittedFiles) {
    const test::TempDir temp("content");
    writeContent(temp.str(), generateContent(LetterSet::closureOfI()));
    std::size_t compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(temp)) {
        if (!e.is_regular_file()) {
            continue;
        }
        const fs::path rel = fs::relative(e.path(), temp);
        EXPECT_EQ(readFile(e.path()), readFile(fs::path(kAssets) / rel))
            << rel << " is stale: run glyph_generate " << kAssets;
        ++compared;
    }
    // Guards against a generator that writes little or nothing, for which the loop would have had
    // nothing to fail on.
    EXPECT_GT(compared, 8u);
    // No picture of a letter that no longer exists.
    EXPECT_EQ(letterPictures(temp / "Pictures/Letters"),
              letterPictures(fs::path(kAssets) / "Pictures/Letters"));
}

// Plants two files before generating: a picture whose id lies beyond the letter set, which must
// go, and a file not named like a letter picture, which must stay. The picture of letter 0 shows
// that new ones were written too.
TEST(ShippedFiles, RegeneratingRemovesPicturesOfDroppedLetters) {
    const test::TempDir temp("pictures");
    fs::create_directories(temp / "Pictures/Letters");
    std::ofstream(temp / "Pictures/Letters/letter_999.svg") << "<svg/>";
    std::ofstream(temp / "Pictures/Letters/notes.txt") << "kept";
    writeContent(temp.str(), generateContent(LetterSet::closureOfI()));
    EXPECT_FALSE(fs::exists(temp / "Pictures/Letters/letter_999.svg"));
    EXPECT_TRUE(fs::exists(temp / "Pictures/Letters/notes.txt"));
    EXPECT_TRUE(fs::exists(temp / "Pictures/Letters/letter_0.svg"));
}

TEST_F(ShippedContent, ContentNotesAreUpToDate) {
    const Solver solver(tables(), shippedToolbar());
    EXPECT_EQ(contentNotes(*content_, solver),
              readFile(fs::path(GLYPH_SOURCE_DIR) / "docs/CONTENT.md"))
        << "run glyph_solve " << kAssets << " docs/CONTENT.md";
}

// Checks the par file twice: its text against what the solver gives now, then its numbers as read
// by loadParTable, where an empty result means success. The size is asserted first because the
// loop indexes par by level.
TEST_F(ShippedContent, ParTableIsTheSolversFigureAndLoads) {
    const Solver solver(tables(), shippedToolbar());
    EXPECT_EQ(parTable(solver), readFile(fs::path(kAssets) / "Config/Dev Config - Par.csv"))
        << "run glyph_solve " << kAssets << " docs/CONTENT.md";
    std::vector<int> par;
    ASSERT_FALSE(loadParTable(directoryTextLoader(kAssets),
                              TableLimits{tables().letterCount, Config::totalLevel}, par));
    ASSERT_EQ(par.size(), static_cast<std::size_t>(Config::totalLevel));
    for (const LevelSolution& s : solver.solveAll()) {
        EXPECT_EQ(par[static_cast<std::size_t>(s.index)], s.buildings) << "level " << s.index;
    }
}

// Each pair names a table and the one that undoes it; a mirror undoes itself, so it stands on both
// sides. Looking up a result in the second table must lead back to the starting letter.
TEST_F(ShippedContent, FlipsAreInversesAndMirrorsInvolutions) {
    struct Pair {
        const char* what;
        const BasicTable& there;
        const BasicTable& back;
    };
    const Pair pairs[] = {
        {"flip ccw then cw", tables().Flip_Counter_Clockwise_Config,
         tables().Flip_Clockwise_Config},
        {"flip cw then ccw", tables().Flip_Clockwise_Config,
         tables().Flip_Counter_Clockwise_Config},
        {"mirror vertical twice", tables().Mirror_Vertical_Config, tables().Mirror_Vertical_Config},
        {"mirror horizontal twice", tables().Mirror_Horizontal_Config,
         tables().Mirror_Horizontal_Config},
    };
    // Letter 0, the empty one, has no entry, hence one fewer than the number of letters.
    for (const Pair& p : pairs) {
        // Every letter turns: the set is closed under turns.
        EXPECT_EQ(p.there.size(), static_cast<std::size_t>(letters().size() - 1)) << p.what;
        for (const auto& [from, to] : p.there) {
            EXPECT_EQ(basicRule(p.back, to), from) << p.what << " of " << letters()[from].name;
        }
    }
    // Four counter-clockwise turns make a full turn; two are a half turn, which is both
    // mirrors at once.
    for (const auto& [from, to] : tables().Flip_Counter_Clockwise_Config) {
        // In coordinates, a quarter turn takes (x, y) to (-y, x) and a second one to (-x, -y). The
        // mirrors negate x and y one after the other and end at the same point.
        int x = from;
        for (int i = 0; i < 4; ++i) {
            x = basicRule(tables().Flip_Counter_Clockwise_Config, x);
        }
        EXPECT_EQ(x, from);
        EXPECT_EQ(basicRule(tables().Flip_Counter_Clockwise_Config, to),
                  basicRule(tables().Mirror_Vertical_Config,
                            basicRule(tables().Mirror_Horizontal_Config, from)));
    }
}

// Applies the geometric operation to the shape of each entry's input and expects the shape of its
// output, so the tables are checked against the strokes and not against each other.
TEST_F(ShippedContent, TablesReadTrueToTheLetterShapes) {
    struct Rule {
        const char* what;
        const BasicTable& table;
        std::function<std::optional<Shape>(const Shape&)> apply;
    };
    // Wraps a turn, which always has a result, in the optional that curved() needs for letters
    // with nothing to bend. The inner lambda copies t because it outlives this call.
    const auto turn = [](Turn t) {
        return [t](const Shape& s) { return std::optional<Shape>(turned(s, t)); };
    };
    const Rule rules[] = {
        {"flip ccw", tables().Flip_Counter_Clockwise_Config, turn(Turn::CounterClockwise)},
        {"flip cw", tables().Flip_Clockwise_Config, turn(Turn::Clockwise)},
        {"mirror vertical", tables().Mirror_Vertical_Config, turn(Turn::MirrorVertical)},
        {"mirror horizontal", tables().Mirror_Horizontal_Config, turn(Turn::MirrorHorizontal)},
        {"curve", tables().CurveConfig, [](const Shape& s) { return curved(s); }},
    };
    for (const Rule& r : rules) {
        for (const auto& [from, to] : r.table) {
            // An empty optional equals no shape, so a curve entry for a letter that cannot bend
            // fails here too.
            EXPECT_EQ(r.apply(letters()[from].shape), letters()[to].shape)
                << r.what << " of " << letters()[from].name << " gave " << letters()[to].name;
        }
    }
    // A letter with nothing to bend (no bar, no half circle alone on its circle) has no
    // curve entry; every bar bends.
    for (int id = 1; id < letters().size(); ++id) {
        if (!curved(letters()[id].shape)) {
            EXPECT_FALSE(tables().CurveConfig.contains(id)) << letters()[id].name;
        }
    }
    // An empty curve table would get through both loops above; this entry rules that out.
    EXPECT_TRUE(tables().CurveConfig.contains(kSupplyLetter));
}

TEST_F(ShippedContent, MergesIgnoreInputOrderAndShowEveryInput) {
    std::size_t recipes = 0;
    for (const auto& [to, list] : tables().MergeConfig) {
        for (const listInt& r : list) {
            // next_permutation stops after the last order in sorting sequence, so it has to start
            // from the sorted one to visit them all: three different inputs give six orders, and
            // {1, 1, 2} gives three.
            std::vector<int> in = r.vs;
            std::sort(in.begin(), in.end());
            do {
                EXPECT_EQ(calculateOutput(tables().MergeConfig, in), to);
            } while (std::next_permutation(in.begin(), in.end()));
            for (int id : r.vs) {
                // Every stroke of an input must still be there in the result, so no input
                // disappears in a merge.
                EXPECT_TRUE(letters()[to].shape.covers(letters()[id].shape))
                    << letters()[to].name << " hides " << letters()[id].name;
            }
            ++recipes;
        }
    }
    EXPECT_GT(recipes, 0u);
}

// Collects the ids from both sides of every rule and from the level targets into one ordered set.
// Its first and last elements then bound all the others, and it must not be empty before they are
// read.
TEST_F(ShippedContent, EveryIdInTheTablesHasALetterAndAPicture) {
    std::set<int> ids;
    for (const BasicTable* t :
         {&tables().CurveConfig, &tables().Flip_Clockwise_Config,
          &tables().Flip_Counter_Clockwise_Config, &tables().Mirror_Vertical_Config,
          &tables().Mirror_Horizontal_Config}) {
        for (const auto& [from, to] : *t) {
            ids.insert({from, to});
        }
    }
    for (const auto& [to, list] : tables().MergeConfig) {
        ids.insert(to);
        for (const listInt& r : list) {
            ids.insert(r.vs.begin(), r.vs.end());
        }
    }
    for (const auto& [level, targets] : tables().LevelConfig) {
        ids.insert(targets.begin(), targets.end());
    }
    ASSERT_FALSE(ids.empty());
    // Letter 0 is the empty shape, so no rule may take or make it and no level may ask for it.
    EXPECT_GT(*ids.begin(), 0);
    EXPECT_LT(*ids.rbegin(), letters().size());
    // The game's loader counts the same letters in the list, and sizes the pictures by it.
    EXPECT_EQ(tables().letterCount, letters().size());
    // Starts at 0, unlike the loops over the rules: the empty letter has a picture as well.
    for (int id = 0; id < letters().size(); ++id) {
        EXPECT_TRUE(fs::exists(fs::path(kAssets) /
                               ("Pictures/Letters/letter_" + std::to_string(id) + ".svg")))
            << id;
    }
}

// The first three levels' targets are worked out with ruleOutput instead of being written as ids,
// so they follow the tables if letters are renumbered. The rest solves the levels and checks
// limits on names, targets and building counts.
TEST_F(ShippedContent, LevelsTeachWhatTheTutorialsBuild) {
    const RuleTables& t = tables();
    ASSERT_EQ(t.LevelConfig.size(), 28u);
    ASSERT_EQ(t.levelName.size(), 28u);
    const auto targets = [&](int level) { return *t.LevelConfig.find(level); };
    // Level 0: the supply alone. Level 1: a flip as placed (counter-clockwise) on one
    // supply, merged with a second supply. Level 2: a curve on the supply.
    const int one[1] = {kSupplyLetter};
    const int flipped = ruleOutput(t, BuildingKind::Flip, true, one, 1);
    // The flipped letter goes into the merge together with a fresh supply, the chain that level 1
    // has the player build.
    const int merged[2] = {flipped, kSupplyLetter};
    EXPECT_EQ(targets(0), std::vector<int>{kSupplyLetter});
    EXPECT_EQ(targets(1), std::vector<int>{ruleOutput(t, BuildingKind::Merge, true, merged, 2)});
    EXPECT_EQ(targets(2), std::vector<int>{ruleOutput(t, BuildingKind::Curve, true, one, 1)});

    const Solver solver(t, shippedToolbar());
    // Level 3 brings in the mirror: it is part of its cheapest solution, and no level
    // before it needs one.
    const auto usesMirror = [&](int level) { return solver.solveLevel(level).slots.count(3) != 0; };
    EXPECT_TRUE(usesMirror(3));
    EXPECT_FALSE(usesMirror(0) || usesMirror(1) || usesMirror(2));

    std::set<int> used;
    // Targets are kept as sets, so the same letters in another order count as a repeat.
    std::set<std::set<int>> targetSets;
    for (int level = 0; level < 28; ++level) {
        const auto& name = t.levelName[static_cast<std::size_t>(level)];
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 20u) << name;
        const std::vector<int> list = targets(level);
        EXPECT_GE(list.size(), 1u);
        EXPECT_LE(list.size(), 3u) << "level " << level;
        EXPECT_TRUE(targetSets.insert(std::set<int>(list.begin(), list.end())).second)
            << "level " << level << " repeats another level's targets";
        const auto s = solver.solveLevel(level);
        // Gathers the toolbar slots of every level's solution; the check after the loop expects
        // the union to be exactly slots 0 to 5.
        used.insert(s.slots.begin(), s.slots.end());
        EXPECT_LE(s.buildings, 20) << "level " << level;
        // From the first trick on, each level's letters take at most 0.8 of the buildings
        // made by a trick that they take stroke by stroke.
        if (level >= 8) {
            // The bound of 0.8 in whole numbers, free of rounding: with a naive count of 20, a par
            // of 16 passes (80 against 80) and 17 fails (85).
            EXPECT_LE(5 * s.buildings, 4 * s.naive)
                << "level " << level << ": par " << s.buildings << ", naive " << s.naive;
        }
    }
    // Every toolbar building, the three-input merge included, is needed somewhere.
    EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

// Solves all levels, then compares the median par of each page with that of the page before. Pages
// are cut out by position, so figures must stay in level order; only the copy of a page is sorted.
TEST_F(ShippedContent, EveryLevelCanBeWonAndPagesGetHarder) {
    const Solver solver(tables(), shippedToolbar());
    const auto solutions = solver.solveAll();
    ASSERT_EQ(solutions.size(), 28u);
    std::vector<int> figures;
    for (const auto& s : solutions) {
        EXPECT_TRUE(s.winnable) << "level " << s.index << " cannot be won";
        figures.push_back(s.buildings);
    }
    // Pages of the level list: 0-3, 4-11, 12-19, 20-27.
    const std::pair<int, int> pages[] = {{0, 4}, {4, 12}, {12, 20}, {20, 28}};
    double previous = 0;
    for (const auto& [from, to] : pages) {
        std::vector<int> page(figures.begin() + from, figures.begin() + to);
        std::sort(page.begin(), page.end());
        const std::size_t n = page.size();
        // With an even count the median is the mean of the middle two, and dividing by 2.0 keeps
        // the half: pars 3, 4, 5, 9 give 4.5.
        const double median = n % 2 ? page[n / 2] : (page[n / 2 - 1] + page[n / 2]) / 2.0;
        // Equal medians pass; only a drop from one page to the next fails.
        EXPECT_GE(median, previous) << "page starting at level " << from;
        previous = median;
    }
    // Medians alone could stay level at a low figure, so the last page must also hold at least one
    // level with a par of 15 or more.
    EXPECT_GE(*std::max_element(figures.begin() + 20, figures.end()), 15);
}

} // namespace
} // namespace glyph::content

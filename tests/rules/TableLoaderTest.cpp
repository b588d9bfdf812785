#include "rules/RuleTables.h"
#include "rules/RuleTablesJson.h"
#include "rules/TableText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace glyph;

namespace {

using Pairs = std::vector<std::pair<int, int>>;

Pairs pairsOf(const BasicTable& t) {
    return Pairs(t.begin(), t.end());
}

std::vector<std::pair<int, std::vector<std::vector<int>>>> recipesOf(const MergeTable& t) {
    std::vector<std::pair<int, std::vector<std::vector<int>>>> out;
    for (const auto& [key, recipes] : t) {
        std::vector<std::vector<int>> rs;
        for (const listInt& r : recipes) {
            rs.push_back(r.vs);
        }
        out.emplace_back(key, rs);
    }
    return out;
}

// A text store in memory that remembers which paths were asked for.
struct FakeTexts {
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
    TextLoader loader() {
        return [this](const std::string& path) -> std::optional<std::string> {
            asked.push_back(path);
            auto it = files.find(path);
            if (it == files.end()) {
                return std::nullopt;
            }
            return it->second;
        };
    }
};

constexpr const char* kRes = "Config/T";

} // namespace

TEST(NumberCell, AcceptsOnlyWholeDecimalsInRange) {
    struct Case {
        const char* text;
        NumberCell result;
        int value;
    };
    const Case cases[] = {
        {"7", NumberCell::Ok, 7},
        {"  -12\t", NumberCell::Ok, -12},
        {"+5", NumberCell::Ok, 5},
        {"007", NumberCell::Ok, 7},
        {"2147483647", NumberCell::Ok, 2147483647},
        {"-2147483648", NumberCell::Ok, -2147483647 - 1},
        {"\xC2\xA0"
         "9",
         NumberCell::Ok, 9}, // no-break space counts as white space
        {"2147483648", NumberCell::OutOfRange, 0},
        {"-2147483649", NumberCell::OutOfRange, 0},
        {"99999999999999999999", NumberCell::OutOfRange, 0},
        {"", NumberCell::NotWhole, 0},
        {"   ", NumberCell::NotWhole, 0},
        {"+", NumberCell::NotWhole, 0},
        {"-", NumberCell::NotWhole, 0},
        {"1.5", NumberCell::NotWhole, 0},
        {"1.0", NumberCell::NotWhole, 0},
        {"1 000", NumberCell::NotWhole, 0},
        {"- 5", NumberCell::NotWhole, 0},
        {"+-5", NumberCell::NotWhole, 0},
        {"0x10", NumberCell::NotWhole, 0},
        {"1e3", NumberCell::NotWhole, 0},
        {"12a", NumberCell::NotWhole, 0},
    };
    for (const Case& c : cases) {
        int value = 0;
        EXPECT_EQ(parseNumberCell(c.text, value), c.result) << '"' << c.text << '"';
        if (c.result == NumberCell::Ok) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(BasicTableFormat, LinesAddWhatTheFormatSays) {
    struct Case {
        const char* name;
        const char* text;
        Pairs expected;
    };
    const Case cases[] = {
        {"header of words is never read", "In,Name,Note,Out\n5,a,b,6", {{5, 6}}},
        {"header that is not a table line", "just a title\n5,a,b,6", {{5, 6}}},
        {"cells 1, 2 and 4+ are not read", "h\n5,x,y,6,whatever,,\n", {{5, 6}}},
        {"empty fourth cell adds nothing", "h\n5,a,b,\n7,a,b,8", {{7, 8}}},
        {"blank fourth cell adds nothing", "h\n5,a,b, \t\n7,a,b,8", {{7, 8}}},
        {"empty output skips a bad key", "h\nnot a key,a,b,\n7,a,b,8", {{7, 8}}},
        {"white space around numbers", "h\n  5 , a , b ,  6  \n", {{5, 6}}},
        {"CR LF line ends", "h\r\n5,a,b,6\r\n7,a,b,8\r\n", {{5, 6}, {7, 8}}},
        {"trailing line feeds", "h\n5,a,b,6\n\n\n\n", {{5, 6}}},
        {"signs", "h\n+5,a,b,-6", {{5, -6}}},
        {"file order kept", "h\n9,,,1\n2,,,3\n5,,,4", {{9, 1}, {2, 3}, {5, 4}}},
        {"empty resource", "", {}},
        {"only white space", " \r\n\n ", {}},
        {"header only", "a,b,c,d\n", {}},
    };
    for (const Case& c : cases) {
        BasicTable t;
        const auto error = parseBasicTable(kRes, c.text, t);
        EXPECT_FALSE(error) << c.name << ": " << error->message();
        EXPECT_EQ(pairsOf(t), c.expected) << c.name;
    }
}

TEST(MergeTableFormat, RecipesFollowTheCells) {
    MergeTable t;
    ASSERT_FALSE(parseMergeTable(kRes,
                                 "Out,Name,Note,Recipes\n"
                                 "9,,, 2 + 3 ,,4+4\n" // empty cell between recipes: no gap
                                 "8,a,b,,6+7\n"       // empty cell 3: the line adds nothing
                                 "3,a,b,5+3+3,1\n"    // three-letter recipe, one-letter one
                                 "1,a,b,3+5\r\n",
                                 t));
    using R = std::vector<std::vector<int>>;
    const std::vector<std::pair<int, R>> expected = {
        {9, R{{2, 3}, {4, 4}}}, {3, R{{5, 3, 3}, {1}}}, {1, R{{3, 5}}}};
    EXPECT_EQ(recipesOf(t), expected);
}

TEST(LevelTableFormat, NamesAndTargets) {
    LevelTable t;
    std::vector<std::string> names{"kept from before"};
    ASSERT_FALSE(parseLevelTable(kRes,
                                 "Level,Name,Targets\n"
                                 "0,First\n"
                                 "1,  Two Words  ,12, ,14\n"
                                 "2,Third,,,5,\r\n"
                                 "3,\n",
                                 t, names));
    using Levels = std::vector<std::pair<int, std::vector<int>>>;
    const Levels expected = {{0, {}}, {1, {12, 14}}, {2, {5}}, {3, {}}};
    EXPECT_EQ(Levels(t.begin(), t.end()), expected);
    EXPECT_EQ(names,
              (std::vector<std::string>{"kept from before", "First", "Two Words", "Third", ""}));
}

// Every defect stops the load at its line with one message, keeping the lines before it.
TEST(TableDataErrors, StopAtTheFailingLineWithOneMessage) {
    enum Kind { Basic, Merge, Level };
    struct Case {
        Kind kind;
        const char* text;
        const char* message;
        std::vector<int> keptKeys;
    };
    const Case cases[] = {
        {Basic, "h\n1,a,b,2\n5,a,b", "Config/T:3: cell 3: missing (the line has 3 cells)", {1}},
        {Basic, "h\n5", "Config/T:2: cell 1: missing (the line has 1 cell)", {}},
        {Basic,
         "h\n1,a,b,2\n\n3,a,b,4",
         "Config/T:3: blank line (a line needs at least 4 cells)",
         {1}},
        {Basic, "h\n1,a,b,2\n 3 x,a,b,4", "Config/T:3: cell 0: \"3 x\" is not a whole number", {1}},
        {Basic, "h\n,a,b,4", "Config/T:2: cell 0: \"\" is not a whole number", {}},
        {Basic, "h\n1.5,a,b,4", "Config/T:2: cell 0: \"1.5\" is not a whole number", {}},
        {Basic, "h\n1,a,b, 4.0 ", "Config/T:2: cell 3: \"4.0\" is not a whole number", {}},
        {Basic,
         "h\n2147483648,a,b,4",
         "Config/T:2: cell 0: \"2147483648\" is outside the 32-bit range",
         {}},
        {Basic,
         "h\n5,a,b,6\n7,a,b,8\n5,a,b,9",
         "Config/T:4: cell 0: key 5 is already in the table (line 2)",
         {5, 7}},
        // Lines that the trim of the whole text removes still count.
        {Basic, "\r\n\nh\n1,a,b,x", "Config/T:4: cell 3: \"x\" is not a whole number", {}},
        {Basic,
         "h\r\n1,a,b,2\r\n3,a\r\n",
         "Config/T:3: cell 2: missing (the line has 2 cells)",
         {1}},
        {Merge,
         "h\n1,,,2\n2,,,3\n3,,,4\n4,,,5\n5,,,6\n6,,,7+8, 2+ ,9",
         "Config/T:7: cell 4: \"2+\" is not a whole number",
         {1, 2, 3, 4, 5}},
        {Merge, "h\n9,,,2++3", "Config/T:2: cell 3: \"2++3\" is not a whole number", {}},
        {Merge, "h\n9,,,+3", "Config/T:2: cell 3: \"+3\" is not a whole number", {}},
        {Merge, "h\n9,,,2+x", "Config/T:2: cell 3: \"2+x\" is not a whole number", {}},
        {Merge,
         "h\n9,,,2+3000000000",
         "Config/T:2: cell 3: \"2+3000000000\" is outside the 32-bit range",
         {}},
        {Merge,
         "h\n9,,,2+3\n9,,,4",
         "Config/T:3: cell 0: key 9 is already in the table (line 2)",
         {9}},
        {Merge, "h\n9,,", "Config/T:2: cell 3: missing (the line has 3 cells)", {}},
        {Merge, "h\nx,,,2", "Config/T:2: cell 0: \"x\" is not a whole number", {}},
        // The recipes are read before the key.
        {Merge, "h\nx,,,2+", "Config/T:2: cell 3: \"2+\" is not a whole number", {}},
        {Level, "h\n0,A,1\n1", "Config/T:3: cell 1: missing (the line has 1 cell)", {0}},
        {Level, "h\n0,A,1\n\n2,B", "Config/T:3: blank line (a line needs at least 2 cells)", {0}},
        {Level, "h\nzero,A,1", "Config/T:2: cell 0: \"zero\" is not a whole number", {}},
        {Level, "h\n0,A,1,,x", "Config/T:2: cell 4: \"x\" is not a whole number", {}},
        // The targets are read before the key.
        {Level, "h\nzero,A,x", "Config/T:2: cell 2: \"x\" is not a whole number", {}},
        {Level,
         "h\n0,A,1\n0,B,2",
         "Config/T:3: cell 0: key 0 is already in the table (line 2)",
         {0}},
    };
    for (const Case& c : cases) {
        std::optional<DataError> error;
        std::vector<int> keys;
        std::vector<std::string> names;
        if (c.kind == Basic) {
            BasicTable t;
            error = parseBasicTable(kRes, c.text, t);
            for (const auto& e : t) {
                keys.push_back(e.first);
            }
        } else if (c.kind == Merge) {
            MergeTable t;
            error = parseMergeTable(kRes, c.text, t);
            for (const auto& e : t) {
                keys.push_back(e.first);
            }
        } else {
            LevelTable t;
            error = parseLevelTable(kRes, c.text, t, names);
            for (const auto& e : t) {
                keys.push_back(e.first);
            }
            // The failing line adds no name either.
            EXPECT_EQ(names.size(), keys.size()) << c.text;
        }
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->message(), c.message);
        EXPECT_EQ(keys, c.keptKeys) << c.text;
    }
}

TEST(TableDataErrors, RepeatedKeyKeepsTheFirstEntry) {
    BasicTable t;
    ASSERT_TRUE(parseBasicTable(kRes, "h\n5,a,b,6\n5,a,b,9", t));
    ASSERT_NE(t.find(5), nullptr);
    EXPECT_EQ(*t.find(5), 6);
    std::vector<std::string> names;
    LevelTable levels;
    ASSERT_TRUE(parseLevelTable(kRes, "h\n0,First,1\n0,Second,2", levels, names));
    EXPECT_EQ(*levels.find(0), std::vector<int>{1});
    EXPECT_EQ(names, std::vector<std::string>{"First"});
}

namespace {

void putAllTables(FakeTexts& texts) {
    texts.files = {
        {"Config/Dev Config - Flip counter clockwise", "h\n1,,,2\n"},
        {"Config/Dev Config - Mirror vertical", "h\n1,,,3\n"},
        {"Config/Dev Config - Curve", "h\n1,,,4\n"},
        {"Config/Dev Config - Flip clockwise", "h\n1,,,5\n"},
        {"Config/Dev Config - Mirror horizontal", "h\n1,,,6\n"},
        {"Config/Dev Config - Merge", "h\n9,,,2+3,4+4\n"},
        {"Config/Dev Config - Level", "h\n0,Start,1\n1,Next,9,9\n"},
    };
}

} // namespace

TEST(LoadRuleTables, LoadsTheSevenTablesInOrder) {
    FakeTexts texts;
    putAllTables(texts);
    RuleTables t;
    ASSERT_FALSE(loadRuleTables(texts.loader(), t));
    EXPECT_EQ(texts.asked,
              (std::vector<std::string>{
                  "Config/Dev Config - Flip counter clockwise",
                  "Config/Dev Config - Mirror vertical", "Config/Dev Config - Curve",
                  "Config/Dev Config - Flip clockwise", "Config/Dev Config - Mirror horizontal",
                  "Config/Dev Config - Merge", "Config/Dev Config - Level"}));
    EXPECT_EQ(pairsOf(t.Flip_Counter_Clockwise_Config), (Pairs{{1, 2}}));
    EXPECT_EQ(pairsOf(t.Mirror_Vertical_Config), (Pairs{{1, 3}}));
    EXPECT_EQ(pairsOf(t.CurveConfig), (Pairs{{1, 4}}));
    EXPECT_EQ(pairsOf(t.Flip_Clockwise_Config), (Pairs{{1, 5}}));
    EXPECT_EQ(pairsOf(t.Mirror_Horizontal_Config), (Pairs{{1, 6}}));
    ASSERT_EQ(t.MergeConfig.size(), 1u);
    EXPECT_EQ(t.levelName, (std::vector<std::string>{"Start", "Next"}));
    EXPECT_EQ(*t.LevelConfig.find(1), (std::vector<int>{9, 9}));
}

TEST(LoadRuleTables, StopsAtTheFirstDefectKeepingWhatCameBefore) {
    FakeTexts texts;
    putAllTables(texts);
    texts.files["Config/Dev Config - Curve"] = "h\n1,,,4\n2,,,x\n3,,,5\n";
    RuleTables t;
    const auto error = loadRuleTables(texts.loader(), t);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "Config/Dev Config - Curve:3: cell 3: \"x\" is not a whole number");
    EXPECT_EQ(texts.asked.size(), 3u); // nothing after the curve table is read
    EXPECT_EQ(pairsOf(t.Mirror_Vertical_Config), (Pairs{{1, 3}}));
    EXPECT_EQ(pairsOf(t.CurveConfig), (Pairs{{1, 4}}));
    EXPECT_TRUE(t.Flip_Clockwise_Config.empty());
    EXPECT_TRUE(t.MergeConfig.empty());
    EXPECT_TRUE(t.levelName.empty());
}

TEST(LoadRuleTables, MissingResourceIsAnErrorButAnEmptyOneIsNot) {
    FakeTexts texts;
    putAllTables(texts);
    texts.files["Config/Dev Config - Mirror horizontal"] = "";
    texts.files.erase("Config/Dev Config - Merge");
    RuleTables t;
    const auto error = loadRuleTables(texts.loader(), t);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "Config/Dev Config - Merge: no such text resource");
    EXPECT_TRUE(t.Mirror_Horizontal_Config.empty());
    EXPECT_TRUE(t.LevelConfig.empty());

    BasicTable basic{};
    EXPECT_EQ(loadBasicTable(texts.loader(), "Nope", basic)->message(),
              "Config/Nope: no such text resource");
}

TEST(RuleTablesJson, KeysInFileOrder) {
    FakeTexts texts;
    putAllTables(texts);
    texts.files["Config/Dev Config - Curve"] = "h\n7,,,1\n1,,,3\n";
    RuleTables t;
    ASSERT_FALSE(loadRuleTables(texts.loader(), t));
    EXPECT_EQ(toJson(t).dump(),
              R"({"curve":{"7":1,"1":3},"flipClockwise":{"1":5},"flipCounterClockwise":{"1":2},)"
              R"("mirrorVertical":{"1":3},"mirrorHorizontal":{"1":6},"merge":{"9":[[2,3],[4,4]]},)"
              R"("levels":{"0":[1],"1":[9,9]},"levelNames":["Start","Next"]})");
}

TEST(DirectoryTextLoader, ReadsCsvFilesBelowTheFolder) {
    const std::string dir = std::string(GLYPH_SOURCE_DIR) + "/tests/rules/data/good";
    RuleTables t;
    const auto error = loadRuleTables(directoryTextLoader(dir), t);
    ASSERT_FALSE(error) << error->message();
    EXPECT_FALSE(t.CurveConfig.empty());
    EXPECT_EQ(t.levelName.size(), t.LevelConfig.size());
    EXPECT_FALSE(directoryTextLoader(dir)("Config/No such table"));
    EXPECT_FALSE(directoryTextLoader(dir)("Config")); // a folder is no text

    const std::string broken = std::string(GLYPH_SOURCE_DIR) + "/tests/rules/data/broken";
    RuleTables partial;
    const auto defect = loadRuleTables(directoryTextLoader(broken), partial);
    ASSERT_TRUE(defect);
    EXPECT_EQ(defect->message(),
              "Config/Dev Config - Merge:3: cell 4: \"6+\" is not a whole number");
    EXPECT_EQ(partial.MergeConfig.size(), 1u);
}

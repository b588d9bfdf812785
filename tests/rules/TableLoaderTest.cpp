/*
 * Feeds small texts to the parsers of the rule tables, the letter list and the par table, and
 * checks what they load and the exact message of the first defect. Some tests call one parser with
 * fixed limits; others run loadRuleTables on a text store in memory or on a folder, where the
 * letter list comes first because its count bounds the letters of the tables after it. A parser
 * returns an empty optional on success and fills its output argument line by line, so the lines
 * before a defect can still be checked.
 */
#include "rules/tables/RuleTables.h"
#include "rules/tables/RuleTablesJson.h"
#include "rules/tables/TableText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace glyph;
using namespace std::string_view_literals;

namespace {

// Letters 1 to 99 have pictures; the level table holds levels 0 to 2.
constexpr TableLimits kLimits{100, 3};

using Pairs = std::vector<std::pair<int, int>>;

// Walks the table in its own order, so a comparison with the result checks the order of the
// entries as well as their values.
Pairs pairsOf(const BasicTable& t) {
    return Pairs(t.begin(), t.end());
}

// Unwraps each listInt into a plain vector, so that a whole table can be compared with nested
// braces and printed by gtest when it differs.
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
    // Keys are resource paths without a file extension, as the loaders ask for them.
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
    TextLoader loader() {
        // The function keeps a pointer to this object, so the store must outlive it. Changes to
        // `files` made after loader() was called are still seen.
        return [this](const std::string& path) -> std::optional<std::string> {
            // Noted before the lookup, so a path that turns out to be missing is counted as asked
            // for too.
            asked.push_back(path);
            auto it = files.find(path);
            if (it == files.end()) {
                // A missing path must differ from an empty text: the first is an error for the
                // load, the second can be a table without entries.
                return std::nullopt;
            }
            return it->second;
        };
    }
};

// The parsers get their text directly and use this name just to start their messages, as in
// "Config/T:3: cell 0: ...".
constexpr const char* kRes = "Config/T";

} // namespace

TEST(NumberCell, AcceptsOnlyWholeDecimalsInRange) {
    struct Case {
        const char* text;
        NumberCell result;
        int value;
    };
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so a
    // minus sign in front of it would act on a wider type. The no-break space and the 9 are two
    // literals because a hex escape takes in each hex digit that follows it. The twenty nines do
    // not fit 64 bits either and must still count as out of range, not as malformed.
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
        // For the other results the 0 in the case is a filler, and what the parser leaves in
        // `value` is not checked.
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
    // The fourth cell decides first whether a line counts: in "not a key,a,b," it is empty, so the
    // line is dropped before its key is parsed and gives no error. Blank lines at the end of the
    // text are harmless, while one between two table lines is a defect, as the error cases further
    // down show.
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
        {"signs", "h\n+5,a,b,+6", {{5, 6}}},
        {"highest letter with a picture", "h\n99,a,b,1", {{99, 1}}},
        {"file order kept", "h\n9,,,1\n2,,,3\n5,,,4", {{9, 1}, {2, 3}, {5, 4}}},
        {"empty resource", "", {}},
        {"only white space", " \r\n\n ", {}},
        {"header only", "a,b,c,d\n", {}},
    };
    for (const Case& c : cases) {
        BasicTable t;
        const auto error = parseBasicTable(kRes, c.text, kLimits, t);
        // The streamed part is evaluated just when the check fails, which is when there is an
        // error to read the message from.
        EXPECT_FALSE(error) << c.name << ": " << error->message();
        EXPECT_EQ(pairsOf(t), c.expected) << c.name;
    }
}

// From cell 3 on, each cell that is not blank is one recipe, with its letters joined by plus
// signs.
TEST(MergeTableFormat, RecipesFollowTheCells) {
    MergeTable t;
    ASSERT_FALSE(parseMergeTable(kRes,
                                 "Out,Name,Note,Recipes\n"
                                 "9,,, 2 + 3 ,,4+4\n" // empty cell between recipes: no gap
                                 "8,a,b,,6+7\n"       // empty cell 3: the line adds nothing
                                 "3,a,b,5+3+3,1\n"    // three-letter recipe, one-letter one
                                 "1,a,b,3+5\r\n",
                                 kLimits, t));
    using R = std::vector<std::vector<int>>;
    // Recipes keep their letters as written, so 5+3+3 stays {5, 3, 3} and is not sorted. The keys
    // keep the file order 9, 3, 1. Key 8 is absent although its cell 4 holds a recipe.
    const std::vector<std::pair<int, R>> expected = {
        {9, R{{2, 3}, {4, 4}}}, {3, R{{5, 3, 3}, {1}}}, {1, R{{3, 5}}}};
    EXPECT_EQ(recipesOf(t), expected);
}

TEST(LevelTableFormat, NamesAndTargets) {
    LevelTable t;
    // The parser appends to the names it is given, and this entry proves it. Whoever loads a
    // second time has to empty the list first, or the names no longer line up with the level
    // numbers.
    std::vector<std::string> names{"kept from before"};
    // The limit of five levels fits the five lines exactly. With kLimits, which allows three,
    // level 3 would be out of range.
    const auto error = parseLevelTable(kRes,
                                       "Level,Name,Targets\n"
                                       "0,First\n"
                                       "1,  Two Words  ,12, ,14\n"
                                       "2,Third,,,5,\r\n"
                                       "3,\n"
                                       "4,Caf\xC3\xA9 \xE2\x86\x92 \xCE\xA9,1\n",
                                       TableLimits{100, 5}, t, names);
    ASSERT_FALSE(error) << error->message();
    using Levels = std::vector<std::pair<int, std::vector<int>>>;
    // A level without targets still gets an entry with an empty list, unlike a line without output
    // in the other tables. Blank target cells are skipped: "12, ,14" gives {12, 14}.
    const Levels expected = {{0, {}}, {1, {12, 14}}, {2, {5}}, {3, {}}, {4, {1}}};
    EXPECT_EQ(Levels(t.begin(), t.end()), expected);
    // Level 3 has an empty name and still adds one, which keeps the position in the list equal to
    // the level number, here shifted by the one entry from before.
    EXPECT_EQ(names, (std::vector<std::string>{"kept from before", "First", "Two Words", "Third",
                                               "", "Caf\xC3\xA9 \xE2\x86\x92 \xCE\xA9"}));
}

TEST(LetterListFormat, CountsTheLettersInOrder) {
    // Starts at a value no list can give, so a count that was never written would show.
    int count = -1;
    // Comment lines and blank lines take no number, and the columns after the name may be left
    // out, as in "2|C".
    ASSERT_FALSE(parseLetterList(kRes,
                                 "# id | name | strokes | description\n"
                                 "0 | None |  | no letter\r\n"
                                 "\n"
                                 "  1 | I | line 0,-2 0,2 | vertical bar\n"
                                 "# a comment between letters\n"
                                 "2|C\n\n",
                                 count));
    // The count includes letter 0, so the highest letter with a picture is the count minus one,
    // here 2.
    EXPECT_EQ(count, 3);
    // A list without letters is no error, but it must set the count back to 0 and not leave the 3
    // of the call before.
    EXPECT_FALSE(parseLetterList(kRes, "# no letters\n", count));
    EXPECT_EQ(count, 0);
}

// A UTF-16 LE text with its byte order mark, from ASCII.
std::string utf16le(std::string_view ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        // Low byte first, then the zero high byte. A parser that splits at the line feed byte
        // therefore leaves that feed's zero byte at the start of the next line.
        out += c;
        out += '\0';
    }
    return out;
}

// Every defect stops the load at its line with one message, keeping the lines before it.
TEST(TableDataErrors, StopAtTheFailingLineWithOneMessage) {
    enum Kind { Basic, Merge, Level, Letters };
    struct Case {
        Kind kind;
        std::string_view text; // by length: some hold a NUL
        const char* message;
        // Keys of the lines before the defect, in file order. For the letter list these are the
        // letter IDs it had counted.
        std::vector<int> keptKeys;
    };
    // Needs a name of its own because the case below holds just a view of it; a temporary string
    // would be gone before the loop runs. Its second line starts with the zero byte of the line
    // feed, so cell 0 is a zero byte, "1" and another zero byte, which the message shows as
    // \x001\x00.
    const std::string utf16Table = utf16le("h\n1,a,b,2\n");
    // Lines are numbered from 1 with the header included, cells from 0. When a line breaks several
    // rules, the expected message fixes which check comes first. A second level 0 is reported as a
    // repeated key, not as out of order, and level 3 after 0, 1, 2 as out of range. A missing last
    // level shows only once the text has ended, so that message has no line number.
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
        // Every letter is above 0 and has a picture.
        {Basic,
         "h\n1,a,b,2\n5,a,b,2147483647",
         "Config/T:3: cell 3: letter 2147483647 has no picture",
         {1}},
        {Basic, "h\n100,a,b,2", "Config/T:2: cell 0: letter 100 has no picture", {}},
        {Basic,
         "h\n0,a,b,2",
         "Config/T:2: cell 0: letter 0 is not a letter (letter IDs start at 1)",
         {}},
        {Basic,
         "h\n5,a,b,-6",
         "Config/T:2: cell 3: letter -6 is not a letter (letter IDs start at 1)",
         {}},
        {Merge, "h\n9,,,2+3,4+100", "Config/T:2: cell 4: letter 100 has no picture", {}},
        {Merge,
         "h\n9,,,0+4",
         "Config/T:2: cell 3: letter 0 is not a letter (letter IDs start at 1)",
         {}},
        {Merge, "h\n1,,,2\n100,,,2+3", "Config/T:3: cell 0: letter 100 has no picture", {1}},
        {Level, "h\n0,A,1\n1,B,2,100", "Config/T:3: cell 3: letter 100 has no picture", {0}},
        {Level,
         "h\n0,A,0",
         "Config/T:2: cell 2: letter 0 is not a letter (letter IDs start at 1)",
         {}},
        // The level table holds levels 0, 1, 2 in that order, each once.
        {Level,
         "h\n0,A,1\n2,B,1",
         "Config/T:3: cell 0: level 2 is out of order (expected level 1)",
         {0}},
        {Level, "h\n1,A,1", "Config/T:2: cell 0: level 1 is out of order (expected level 0)", {}},
        {Level,
         "h\n0,A,1\n1,B,1\n2,C,1\n3,D,1",
         "Config/T:5: cell 0: level 3 is out of range (levels run from 0 to 2)",
         {0, 1, 2}},
        {Level,
         "h\n-1,A,1",
         "Config/T:2: cell 0: level -1 is out of range (levels run from 0 to 2)",
         {}},
        {Level, "h\n0,A,1\n1,B,1\n", "Config/T: level 2 is missing", {0, 1}},
        {Level, "", "Config/T: level 0 is missing", {}},
        // CR-only line ends: the whole text is the header line.
        {Level, "h\r0,A,1\r1,B,1\r2,C,1\r", "Config/T: level 0 is missing", {}},
        // Names are shown to the player: they are UTF-8.
        {Level,
         "h\n0,A,1\n1,Caf\xE9,1",
         "Config/T:3: cell 1: \"Caf\\xe9\" is not valid UTF-8",
         {0}},
        {Level, "h\n0, Ab\xC3 ,1", "Config/T:2: cell 1: \"Ab\\xc3\" is not valid UTF-8", {}},
        // The message quotes the cell by its length, its bytes made printable.
        {Basic, utf16Table, "Config/T:2: cell 0: \"\\x001\\x00\" is not a whole number", {}},
        {Basic,
         "h\n1,a,b,2\x00"
         "3"sv,
         "Config/T:2: cell 3: \"2\\x003\" is not a whole number",
         {}},
        {Merge, "h\n9,,,2+\x00"sv, "Config/T:2: cell 3: \"2+\\x00\" is not a whole number", {}},
        {Basic, "h\n1,a,b,4\r5\r\n", "Config/T:2: cell 3: \"4\\r5\" is not a whole number", {}},
        // The letter list numbers its letters 0, 1, 2, ... in line order.
        {Letters,
         "# c\n0 | None\n1 | I\n3 | X",
         "Config/T:4: letter 3 is out of order (expected letter 2)",
         {0, 1}},
        {Letters, "1 | I", "Config/T:1: letter 1 is out of order (expected letter 0)", {}},
        {Letters,
         "0 | None\n0 | I",
         "Config/T:2: letter 0 is out of order (expected letter 1)",
         {0}},
        {Letters, "0 | None\nx | I", "Config/T:2: letter ID \"x\" is not a whole number", {0}},
        {Letters, "0 | None\n | I", "Config/T:2: letter ID \"\" is not a whole number", {0}},
    };
    for (const Case& c : cases) {
        // Fresh for each case, since the parsers add to what they are given and leftovers would be
        // counted as kept keys.
        std::optional<DataError> error;
        std::vector<int> keys;
        std::vector<std::string> names;
        // The four formats fill different types. Each branch reduces its result to a list of keys,
        // so that one comparison after the branches serves them all.
        if (c.kind == Basic) {
            BasicTable t;
            error = parseBasicTable(kRes, c.text, kLimits, t);
            for (const auto& e : t) {
                keys.push_back(e.first);
            }
        } else if (c.kind == Merge) {
            MergeTable t;
            error = parseMergeTable(kRes, c.text, kLimits, t);
            for (const auto& e : t) {
                keys.push_back(e.first);
            }
        } else if (c.kind == Level) {
            LevelTable t;
            error = parseLevelTable(kRes, c.text, kLimits, t, names);
            for (const auto& e : t) {
                keys.push_back(e.first);
            }
            // The failing line adds no name either.
            EXPECT_EQ(names.size(), keys.size()) << c.message;
        } else {
            // The letter list gives just a count. Its IDs run from 0 without gaps, so a count of 2
            // stands for the kept letters 0 and 1.
            int count = 0;
            error = parseLetterList(kRes, c.text, count);
            for (int id = 0; id < count; ++id) {
                keys.push_back(id);
            }
        }
        // Fatal, because the next line reads the error, which must not be done on an empty
        // optional.
        ASSERT_TRUE(error) << c.message;
        EXPECT_EQ(error->message(), c.message);
        EXPECT_EQ(keys, c.keptKeys) << c.message;
    }
}

TEST(TableDataErrors, RepeatedKeyKeepsTheFirstEntry) {
    BasicTable t;
    // The repeated key must be refused, not overwritten: key 5 keeps its 6 and the 9 is dropped.
    ASSERT_TRUE(parseBasicTable(kRes, "h\n5,a,b,6\n5,a,b,9", kLimits, t));
    // find gives a null pointer for an absent key, so this has to stop the test before the value
    // is read.
    ASSERT_NE(t.find(5), nullptr);
    EXPECT_EQ(*t.find(5), 6);
    std::vector<std::string> names;
    LevelTable levels;
    // The name of a refused line must not be added either, or the names would run ahead of the
    // levels. The limits ask for three levels, but the repeated key ends the parse before the
    // missing ones are noticed.
    ASSERT_TRUE(parseLevelTable(kRes, "h\n0,First,1\n0,Second,2", kLimits, levels, names));
    EXPECT_EQ(*levels.find(0), std::vector<int>{1});
    EXPECT_EQ(names, std::vector<std::string>{"First"});
}

namespace {

// Levels 2 to 27 after the two lines of `putAllTables`.
std::string moreLevels() {
    std::string text;
    // The full load wants each level up to Config::totalLevel; without these lines it would end
    // with "level 2 is missing".
    for (int i = 2; i < Config::totalLevel; ++i) {
        text += std::to_string(i) + ",L" + std::to_string(i) + ",1\n";
    }
    return text;
}

void putAllTables(FakeTexts& texts) {
    // Replaces the whole store, so earlier changes to it are lost. The letter list holds 0 to 9,
    // which makes 9 the highest letter a table may name. Each of the five simple tables turns
    // letter 1 into a different letter, 2 to 6, so a table loaded into the wrong field is noticed.
    texts.files = {
        {"Letters/Letters", "# letters\n0 | none\n1|a\n2|b\n3|c\n4|d\n5|e\n6|f\n7|g\n8|h\n9|i\n"},
        {"Config/Dev Config - Flip counter clockwise", "h\n1,,,2\n"},
        {"Config/Dev Config - Mirror vertical", "h\n1,,,3\n"},
        {"Config/Dev Config - Curve", "h\n1,,,4\n"},
        {"Config/Dev Config - Flip clockwise", "h\n1,,,5\n"},
        {"Config/Dev Config - Mirror horizontal", "h\n1,,,6\n"},
        {"Config/Dev Config - Merge", "h\n9,,,2+3,4+4\n"},
        {"Config/Dev Config - Level", "h\n0,Start,1\n1,Next,9,9\n" + moreLevels()},
    };
}

} // namespace

TEST(LoadRuleTables, LoadsTheSevenTablesInOrder) {
    FakeTexts texts;
    putAllTables(texts);
    RuleTables t;
    ASSERT_FALSE(loadRuleTables(texts.loader(), t));
    // Comparing the whole list shows that each resource is read once and no other is touched. The
    // order matters to callers too, because it decides which tables are already filled when a
    // later one fails.
    EXPECT_EQ(texts.asked,
              (std::vector<std::string>{
                  "Letters/Letters", "Config/Dev Config - Flip counter clockwise",
                  "Config/Dev Config - Mirror vertical", "Config/Dev Config - Curve",
                  "Config/Dev Config - Flip clockwise", "Config/Dev Config - Mirror horizontal",
                  "Config/Dev Config - Merge", "Config/Dev Config - Level"}));
    EXPECT_EQ(pairsOf(t.Flip_Counter_Clockwise_Config), (Pairs{{1, 2}}));
    EXPECT_EQ(pairsOf(t.Mirror_Vertical_Config), (Pairs{{1, 3}}));
    EXPECT_EQ(pairsOf(t.CurveConfig), (Pairs{{1, 4}}));
    EXPECT_EQ(pairsOf(t.Flip_Clockwise_Config), (Pairs{{1, 5}}));
    EXPECT_EQ(pairsOf(t.Mirror_Horizontal_Config), (Pairs{{1, 6}}));
    ASSERT_EQ(t.MergeConfig.size(), 1u);
    ASSERT_EQ(t.levelName.size(), 28u);
    EXPECT_EQ(t.levelName[0], "Start");
    EXPECT_EQ(t.levelName[27], "L27");
    // A target that is listed twice is kept twice.
    EXPECT_EQ(*t.LevelConfig.find(1), (std::vector<int>{9, 9}));
    EXPECT_EQ(t.letterCount, 10);
}

TEST(LoadRuleTables, StopsAtTheFirstDefectKeepingWhatCameBefore) {
    FakeTexts texts;
    putAllTables(texts);
    // The defect sits between two good lines, so the test can tell the line before it, which
    // stays, from the line after it, which must not be read.
    texts.files["Config/Dev Config - Curve"] = "h\n1,,,4\n2,,,x\n3,,,5\n";
    RuleTables t;
    const auto error = loadRuleTables(texts.loader(), t);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "Config/Dev Config - Curve:3: cell 3: \"x\" is not a whole number");
    // The four are the letter list, the counter-clockwise flips, the vertical mirrors and the
    // curves.
    EXPECT_EQ(texts.asked.size(), 4u); // nothing after the curve table is read
    EXPECT_EQ(pairsOf(t.Mirror_Vertical_Config), (Pairs{{1, 3}}));
    EXPECT_EQ(pairsOf(t.CurveConfig), (Pairs{{1, 4}}));
    EXPECT_TRUE(t.Flip_Clockwise_Config.empty());
    EXPECT_TRUE(t.MergeConfig.empty());
    EXPECT_TRUE(t.levelName.empty());
}

TEST(LoadRuleTables, MissingResourceIsAnErrorButAnEmptyOneIsNot) {
    FakeTexts texts;
    putAllTables(texts);
    // This table is read before the merge table, so an error that names the merge table proves
    // that the empty text was accepted.
    texts.files["Config/Dev Config - Mirror horizontal"] = "";
    texts.files.erase("Config/Dev Config - Merge");
    RuleTables t;
    const auto error = loadRuleTables(texts.loader(), t);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "Config/Dev Config - Merge: no such text resource");
    EXPECT_TRUE(t.Mirror_Horizontal_Config.empty());
    // The level table exists in the store but comes after the missing one, so it is not loaded.
    EXPECT_TRUE(t.LevelConfig.empty());

    BasicTable basic{};
    // Takes the bare table name and puts "Config/" in front of it, as the message shows.
    EXPECT_EQ(loadBasicTable(texts.loader(), "Nope", kLimits, basic)->message(),
              "Config/Nope: no such text resource");

    texts.files.erase("Letters/Letters");
    // The merge table is still missing at this point. The message names the letter list because
    // that is read before it.
    EXPECT_EQ(loadRuleTables(texts.loader(), t)->message(),
              "Letters/Letters: no such text resource");
}

TEST(RuleTablesJson, KeysInFileOrder) {
    FakeTexts texts;
    putAllTables(texts);
    // Key 7 stands before key 1, so a JSON writer that sorts its keys would fail the comparison
    // below.
    texts.files["Config/Dev Config - Curve"] = "h\n7,,,1\n1,,,3\n";
    RuleTables t;
    ASSERT_FALSE(loadRuleTables(texts.loader(), t));
    EXPECT_EQ(toJson(t)["levelNames"].size(), 28u);
    // Two levels keep the expected text short.
    t.LevelConfig.clear();
    // Both the table and the names have to be emptied before parsing into them again: level 0
    // would be refused as a repeated key, and the new names would be added after the 28 old ones.
    t.levelName.clear();
    // The limits name two levels, so this short table counts as complete.
    ASSERT_FALSE(parseLevelTable(kRes, "h\n0,Start,1\n1,Next,9,9\n", TableLimits{10, 2},
                                 t.LevelConfig, t.levelName));
    // Compared as text, because the order of the keys is part of what is tested. Merge entries are
    // lists of recipes, each a list of letters, and the names form a plain array whose position is
    // the level.
    EXPECT_EQ(toJson(t).dump(),
              R"({"curve":{"7":1,"1":3},"flipClockwise":{"1":5},"flipCounterClockwise":{"1":2},)"
              R"("mirrorVertical":{"1":3},"mirrorHorizontal":{"1":6},"merge":{"9":[[2,3],[4,4]]},)"
              R"("levels":{"0":[1],"1":[9,9]},"levelNames":["Start","Next"]})");
}

// The letter list bounds every table: a letter without a picture stops the load where it
// is named, whatever its size.
TEST(LoadRuleTables, EveryLetterOfEveryTableHasAPicture) {
    struct Case {
        const char* resource;
        const char* text;
        const char* message;
    };
    // With letters 0 to 9 in the list, 10 is the first one without a picture, and the far larger
    // numbers must fail in the same way. The last case shortens the letter list to 0 to 3 and
    // leaves the tables alone. The flip and mirror tables read first name nothing above 3, so the
    // load gets as far as the curve table and stops at its output 4.
    const Case cases[] = {
        {"Config/Dev Config - Curve", "h\n1,,,4\n2,,,3\n3,,,2\n4,,,2147483647\n",
         "Config/Dev Config - Curve:5: cell 3: letter 2147483647 has no picture"},
        {"Config/Dev Config - Mirror vertical", "h\n10,,,3\n",
         "Config/Dev Config - Mirror vertical:2: cell 0: letter 10 has no picture"},
        {"Config/Dev Config - Merge", "h\n9,,,2+3,4+100000000\n",
         "Config/Dev Config - Merge:2: cell 4: letter 100000000 has no picture"},
        {"Config/Dev Config - Level", "h\n0,Start,1\n1,Next,9,10\n",
         "Config/Dev Config - Level:3: cell 3: letter 10 has no picture"},
        {"Letters/Letters", "0|none\n1|a\n2|b\n3|c\n",
         "Config/Dev Config - Curve:2: cell 3: letter 4 has no picture"},
    };
    for (const Case& c : cases) {
        // A new store for each case, so the text replaced for one does not reach the next.
        FakeTexts texts;
        putAllTables(texts);
        texts.files[c.resource] = c.text;
        RuleTables t;
        const auto error = loadRuleTables(texts.loader(), t);
        ASSERT_TRUE(error) << c.message;
        EXPECT_EQ(error->message(), c.message);
    }
}

TEST(DirectoryTextLoader, ReadsCsvFilesBelowTheFolder) {
    const std::string dir = std::string(GLYPH_SOURCE_DIR) + "/tests/rules/data/good";
    RuleTables t;
    const auto error = loadRuleTables(directoryTextLoader(dir), t);
    ASSERT_FALSE(error) << error->message();
    EXPECT_FALSE(t.CurveConfig.empty());
    EXPECT_EQ(t.levelName.size(), t.LevelConfig.size());
    EXPECT_EQ(t.letterCount, 10); // Letters/Letters.txt
    // A file that is not there gives an empty optional, which loadRuleTables turns into its "no
    // such text resource" error.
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

TEST(ParTable, OnePositiveParPerLevelInOrder) {
    // Ten letters and three levels. The letter bound does not apply to pars: 12 is accepted below.
    const TableLimits three{10, 3};
    FakeTexts texts;
    texts.files["Config/Dev Config - Par"] = "Level,Par\n0,1\n1, 4\n2,12\n";
    // Starts with an entry that must vanish: this loader replaces the list, while the level parser
    // adds to the names it is given.
    std::vector<int> par{99};
    ASSERT_FALSE(loadParTable(texts.loader(), three, par));
    EXPECT_EQ(par, (std::vector<int>{1, 4, 12}));

    struct Case {
        const char* text;
        const char* message;
    };
    // The level column follows the same rules as in the level table: in order, in range and
    // complete at the end. A par must be at least 1, so 0 is refused although it is a whole
    // number.
    const Case cases[] = {
        {"Level,Par\n0,1\n2,3\n", "Config/Dev Config - Par:3: cell 0: level 2 is out of order "
                                  "(expected level 1)"},
        {"Level,Par\n0,1\n1,2\n2,3\n3,3\n",
         "Config/Dev Config - Par:5: cell 0: level 3 is out of range (levels run from 0 to 2)"},
        {"Level,Par\n0,1\n1,x\n2,3\n", "Config/Dev Config - Par:3: cell 1: \"x\" is not a whole "
                                       "number"},
        {"Level,Par\n0,0\n", "Config/Dev Config - Par:2: cell 1: par 0 is below 1"},
        {"Level,Par\n0,1\n1\n", "Config/Dev Config - Par:3: cell 1: missing (the line has 1 cell)"},
        {"Level,Par\n0,1\n1,2\n", "Config/Dev Config - Par: level 2 is missing"},
        {"", "Config/Dev Config - Par: level 0 is missing"},
    };
    for (const Case& c : cases) {
        texts.files["Config/Dev Config - Par"] = c.text;
        // The same list is passed for each case; what a failed load leaves in it is not checked.
        const auto error = loadParTable(texts.loader(), three, par);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->message(), c.message) << c.text;
    }
    texts.files.clear();
    // A resource that is absent has its own message, unlike the empty text above, which is read
    // and found to lack level 0.
    EXPECT_EQ(loadParTable(texts.loader(), three, par)->message(),
              "Config/Dev Config - Par: no such text resource");
}

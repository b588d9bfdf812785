/*
 * Checks the output rules on plain values, with no world and no buildings: the letter a kind gives
 * for the letters that reach it, the matching of letters against one recipe, and the completion of
 * a result. Each test runs a list of cases through one function. The first takes its tables from
 * putMillTables through the real loader, so its expected numbers follow that text and change with
 * it.
 */
#include "rules/tables/OutputRules.h"
#include "MillFixture.h"
#include "rules/EngineText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyph;

namespace {

RuleTables millTables() {
    MemoryTextResources texts;
    test::putMillTables(texts);
    RuleTables t;
    // EXPECT, because the fatal ASSERT form returns without a value and does not compile in a
    // function that returns one.
    EXPECT_FALSE(loadRuleTables(textLoaderOf(&texts), t));
    return t;
}

} // namespace

TEST(OutputRules, EachKindByItsTable) {
    const RuleTables t = millTables();
    using K = BuildingKind;
    struct Case {
        const char* name;
        K kind;
        bool state;
        std::vector<int> letters;
        // Input ports of the building, linked or not, while `letters` holds what the linked ones
        // bring. Letters 2 and 5 on three ports give 0, although 25 is made of 2+5: an unlinked
        // port blocks the merge.
        std::size_t ports;
        int expected;
    };
    const Case cases[] = {
        {"supply emits 1", K::Supply, false, {}, 0, 1},
        {"curve looks up", K::Curve, false, {1}, 1, 2},
        {"curve without the letter", K::Curve, false, {4}, 1, 0},
        {"curve unlinked", K::Curve, false, {}, 1, 0},
        {"curve of letter 0", K::Curve, false, {0}, 1, 0},
        {"flip true: counter-clockwise", K::Flip, true, {1}, 1, 5},
        {"flip false: clockwise", K::Flip, false, {1}, 1, 7},
        {"flip true, letter only clockwise", K::Flip, true, {3}, 1, 0},
        {"flip false, letter only counter-clockwise", K::Flip, false, {2}, 1, 0},
        {"mirror true: vertical", K::Mirror, true, {1}, 1, 9},
        {"mirror false: horizontal", K::Mirror, false, {1}, 1, 10},
        {"mirror false, letter only vertical", K::Mirror, false, {3}, 1, 0},
        {"merge in written order", K::Merge, false, {3, 5}, 2, 20},
        {"merge in the other order", K::Merge, false, {5, 3}, 2, 20},
        {"merge second recipe of a line", K::Merge, false, {4, 4}, 2, 20},
        {"merge repeated letter needs it twice", K::Merge, false, {4, 3}, 2, 0},
        {"merge with a port unlinked", K::Merge, false, {3}, 2, 0},
        {"merge three letters", K::Merge, false, {7, 2, 5}, 3, 21},
        {"merge three letters, only two linked", K::Merge, false, {2, 5}, 3, 0},
        {"merge size must equal the recipe's", K::Merge, false, {2, 5, 9}, 2, 0},
        {"equal recipes: first line wins", K::Merge, false, {9, 10}, 2, 22},
        {"equal recipes, other order: first line wins", K::Merge, false, {10, 9}, 2, 22},
        {"merge with no recipe", K::Merge, false, {1, 1}, 2, 0},
        {"result emits nothing", K::Result, false, {1}, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ruleOutput(t, c.kind, c.state, c.letters, c.ports), c.expected) << c.name;
    }
}

TEST(OutputRules, IsMatchTakesEachRecipeLetterOnce) {
    struct Case {
        std::vector<int> recipe;
        std::vector<int> letters;
        bool match;
    };
    // An empty letter list matches {2, 3}, so a match alone does not mean the recipe is filled.
    // ruleOutput also needs the counts to agree: a lone 3 on two ports gives 0.
    const Case cases[] = {
        {{4, 4}, {4, 4}, true},       {{4, 4}, {4, 3}, false},       {{3, 4}, {4, 4}, false},
        {{1, 2, 2}, {2, 1, 2}, true}, {{1, 2, 2}, {2, 2, 2}, false}, {{2, 3}, {}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isMatch(listInt(c.recipe), c.letters), c.match)
            << ::testing::PrintToString(c.recipe) << " vs " << ::testing::PrintToString(c.letters);
    }
}

TEST(OutputRules, ResultCompletion) {
    struct Case {
        const char* name;
        bool hinted;
        std::vector<int> letters;
        bool complete;
    };
    const Case cases[] = {
        {"target arrives", false, {4}, true},
        {"other letter", false, {5}, false},
        {"unlinked", false, {}, false},
        {"hinted, unlinked", true, {}, true},
        {"hinted, other letter", true, {5}, true},
    };
    for (const Case& c : cases) {
        // The target is letter 4 on one port. With a hint, letter 5 or no letter at all completes
        // it too.
        EXPECT_EQ(resultComplete(4, c.hinted, c.letters, 1), c.complete) << c.name;
    }
}

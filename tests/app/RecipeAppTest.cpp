// The hint's recipe card and the book of letters through the real binary, headless, as a
// bug report sees them: the dump's `hint` and `book` sections, the store's "LettersMade".
#include "platform/core/Log.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/SqliteStore.h"
#include "support/Program.h"
#include "support/SavedRecord.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json dumpOf(const fs::path& dir, const char* name) {
    return json::parse(glyph::test::slurp(dir / name));
}

// With no ad the card's "Complete it" completes the first result at once; until then the
// card shows that result's recipe and nothing is given.
TEST(RecipeApp, TheCardInTheDumpThenCompleteIt) {
    const glyph::test::TempDir temp("recipe_app_card");
    const fs::path dir = temp.path();
    glyph::test::spit(dir / "play.txt", "1 tap @Canvas/GameplayUI/BtnHint\n"
                                        "1.5 dump open.json\n"
                                        "1.6 tap @Canvas/RecipeCard/Fit/Panel/BtnComplete\n"
                                        "2.5 dump done.json\n");
    const auto r = glyph::test::runProgram(
        dir, GLYPH_EXE, {"--headless", "--level", "3", "--ads", "off", "--script", "play.txt"});
    ASSERT_EQ(r.status, 0) << r.err;

    const json open = dumpOf(dir, "open.json");
    const json& first = open["map"]["buildings"][open["level"]["results"][0].get<int>()];
    EXPECT_EQ(open["hint"]["card"], true);
    EXPECT_EQ(open["hint"]["letter"], first["target"]);
    EXPECT_EQ(open["ui"]["currentUI"], "RecipeCard");
    EXPECT_EQ(first["complete"], false) << "the recipe is free";
    const json& tree = open["hint"]["tree"];
    ASSERT_GE(tree.size(), 2u);
    EXPECT_EQ(tree[0],
              (json{{"kind", "result"}, {"letter", first["target"]}, {"parent", nullptr}}));
    for (std::size_t i = 1; i < tree.size(); ++i) {
        EXPECT_LT(tree[i]["parent"].get<std::size_t>(), i) << "each building before what feeds it";
    }
    EXPECT_GT(open["hint"]["scale"].get<double>(), 0);
    EXPECT_LE(open["hint"]["scale"].get<double>(), 1);

    const json done = dumpOf(dir, "done.json");
    EXPECT_EQ(
        done["hint"],
        (json{{"card", false}, {"letter", nullptr}, {"tree", json::array()}, {"scale", nullptr}}));
    EXPECT_EQ(done["map"]["buildings"][done["level"]["results"][0].get<int>()]["complete"], true);
    EXPECT_EQ(done["ui"]["currentUI"], nullptr);
}

// A returning player's stored letters are the book's; a made one opens its recipe; a
// damaged list is one error line and an empty book, left in the store.
TEST(RecipeApp, TheBookReadsTheStoredLettersADamagedListReadsAsEmpty) {
    for (const char* stored : {"[8,1]", "[1,"}) {
        SCOPED_TRACE(stored);
        const glyph::test::TempDir temp("recipe_app_book");
        const fs::path dir = temp.path();
        ASSERT_TRUE(glyph::test::writeSavedRecord(dir / "data", {0, 1, 2, 3}, 4));
        {
            glyph::Log log;
            log.setSink(nullptr);
            auto store = glyph::SqliteStore::open(
                (dir / "data" / glyph::HeadlessBackend::kStoreFileName).string(), log);
            store->setString("LettersMade", stored);
            ASSERT_TRUE(store->save());
        }
        glyph::test::spit(dir / "play.txt", "0.5 tap @Canvas/HomeUI/Panel/BtnBook\n"
                                            "1.2 tap @Canvas/LetterBookUI/Fit/Panel/Cell0\n"
                                            "1.5 dump book.json\n");
        const auto r = glyph::test::runProgram(
            dir, GLYPH_EXE,
            {"--headless", "--data-dir", (dir / "data").string(), "--script", "play.txt"});
        ASSERT_EQ(r.status, 0) << r.err;
        const json d = dumpOf(dir, "book.json");
        const bool damaged = std::string(stored) == "[1,";
        int errors = 0;
        for (const json& line : d["log"]) {
            errors += line["level"] == "error" ? 1 : 0;
        }
        EXPECT_EQ(errors, damaged ? 1 : 0) << d["log"].dump();
        EXPECT_EQ(d["book"]["open"], true);
        EXPECT_EQ(d["ui"]["currentUI"], "LetterBookUI");
        EXPECT_EQ(d["store"]["LettersMade"], stored) << "the stored text is left as it was";
        if (damaged) {
            EXPECT_EQ(d["book"]["made"], json::array());
            EXPECT_EQ(d["book"]["letter"], nullptr) << "letter 1 is not made";
        } else {
            EXPECT_EQ(d["book"]["made"], json::parse("[1,8]"));
            EXPECT_EQ(d["book"]["letter"], 1);
            EXPECT_EQ(d["book"]["tree"][0]["kind"], "result");
        }
    }
}

} // namespace

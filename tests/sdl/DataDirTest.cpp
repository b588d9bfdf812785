/*
 * Checks how the folder for saved data is chosen from an override or the environment, and that a
 * store opened on that folder keeps its values. The tests point HOME and XDG_DATA_HOME at a
 * temporary directory or at nothing, call DataDir::resolve, then look at the returned path, the
 * disk and the number of error lines in the log. An empty path is the answer when no folder can be
 * used, and openStore still hands out a working store for it.
 */
#include "SdlTestSupport.h"

#include "platform/core/Log.h"
#include "platform/sdl/DataDir.h"
#include "platform/services/SqliteStore.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

class DataDirTest : public ::testing::Test {
protected:
    // The log records its lines even with an empty sink, and errors() relies on that.
    DataDirTest() { log.setSink({}); }
    int errors() const {
        int n = 0;
        for (const LogLine& l : log.lines()) {
            n += l.level == LogLevel::Error;
        }
        return n;
    }
    test::TempDir home;
    Log log;
};

// Where the per-user folder lands for each XDG_DATA_HOME; never at the filesystem root.
TEST_F(DataDirTest, PerUserFolderFollowsXdgDataHomeOnlyWhenItIsAbsolute) {
    const std::string xdg = (home.path() / "xdg").string();
    const std::string fallback = (home.path() / ".local/share").string() + "/";
    const struct {
        const char* name;
        const char* value; // null: unset
        std::string expectedPrefix;
    } cases[] = {
        {"unset", nullptr, fallback},
        {"empty", "", fallback},
        {"relative", "data", fallback},
        {"absolute", xdg.c_str(), xdg + "/"},
    };
    for (const auto& c : cases) {
        test::ScopedEnv homeVar("HOME", home.str().c_str());
        test::ScopedEnv xdgVar("XDG_DATA_HOME", c.value);
        const std::string dir = DataDir::resolve("", log);
        EXPECT_EQ(dir, c.expectedPrefix + "Quorvane/GlyphMill/") << c.name;
        EXPECT_TRUE(std::filesystem::is_directory(dir)) << c.name;
        // SDL's answer must not change what the rest of the process sees.
        const char* after = std::getenv("XDG_DATA_HOME");
        // Unset is mapped to a marker on both sides, which tells a variable that was removed from
        // one left set but empty.
        EXPECT_EQ(after ? std::string(after) : "<unset>", c.value ? c.value : "<unset>");
    }
    EXPECT_EQ(errors(), 0);
}

TEST_F(DataDirTest, NoUsableHomeKeepsDataInMemoryWithOneError) {
    test::ScopedEnv homeVar("HOME", "");
    test::ScopedEnv xdgVar("XDG_DATA_HOME", "");
    EXPECT_EQ(DataDir::resolve("", log), "");
    EXPECT_EQ(errors(), 1);
    auto store = DataDir::openStore("", log);
    store->setString("k", "v");
    EXPECT_EQ(store->getString("k"), "v");
}

TEST_F(DataDirTest, OverrideIsUsedAndMadeWhenMissing) {
    // The parent "a" is missing too, so both levels have to be made.
    const auto dir = home.path() / "a" / "b";
    EXPECT_EQ(DataDir::resolve(dir.string(), log), dir.string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir));

    // A plain file stands where the folder should be. The single error also shows that the
    // successful call above logged none.
    test::writeFile(home.path() / "file", "x");
    EXPECT_EQ(DataDir::resolve((home.path() / "file").string(), log), "");
    EXPECT_EQ(errors(), 1);
}

// Progress written in one run is there in the next, through the same folder choice.
TEST_F(DataDirTest, StoreSurvivesClosingAndReopening) {
    test::ScopedEnv homeVar("HOME", home.str().c_str());
    test::ScopedEnv xdgVar("XDG_DATA_HOME", nullptr);
    {
        // The block destroys this store before the second one opens the same folder.
        auto store = DataDir::openStore(DataDir::resolve("", log), log);
        store->setString("UserData", R"({"CurrentLevel":5})");
        // Closed without an explicit save, as when the window is closed.
    }
    auto store = DataDir::openStore(DataDir::resolve("", log), log);
    EXPECT_FALSE(store->fellBack());
    EXPECT_EQ(store->getString("UserData"), R"({"CurrentLevel":5})");
    EXPECT_TRUE(std::filesystem::exists(home.path() / ".local/share/Quorvane/GlyphMill" /
                                        DataDir::kStoreFileName));
}

} // namespace
} // namespace glyph

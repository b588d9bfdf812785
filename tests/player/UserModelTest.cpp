// The record's owner: loading once, saving on pause and quit, keeping a damaged text.
#include "player/UserModel.h"
#include "support/CommitStore.h"

#include "platform/core/World.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Services.h"
#include "platform/services/SqliteStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace glyph;
namespace fs = std::filesystem;

namespace {

const std::string kFresh =
    R"({"IsSound":true,"IsMusic":true,"levelCompleted":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"CurrentLevel":0,"isFirstPlay":true,"BaseMapScale":1.5})";

class UserModelTest : public ::testing::Test {
protected:
    UserModelTest() {
        world.log().setSink(nullptr);
        world.services().store = &store;
    }

    UserModel* make(const char* name = "UserModel") {
        return world.createNode(name)->addComponent<UserModel>();
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const LogLine& l : world.log().lines()) {
            if (l.level == LogLevel::Error) {
                out.push_back(l.text);
            }
        }
        return out;
    }

    test::CommitStore store; // outlives the world
    World world;
};

TEST_F(UserModelTest, FirstRunIsTheFreshRecordAndItsFirstSaveTheFreshText) {
    UserModel* model = make();
    ASSERT_EQ(UserModel::Instance, model);
    const UserData& r = model->userData;
    EXPECT_TRUE(r.IsSound);
    EXPECT_TRUE(r.IsMusic);
    EXPECT_EQ(r.levelCompleted, std::vector<std::int32_t>(28, 0));
    EXPECT_EQ(r.CurrentLevel, 0);
    EXPECT_TRUE(r.isFirstPlay);
    EXPECT_EQ(r.BaseMapScale, 1.5f);
    EXPECT_TRUE(model->isFirstSession);
    EXPECT_EQ(store.saves, 0); // loading writes nothing

    world.setAppPaused(true);
    EXPECT_EQ(store.committed["UserData"], kFresh);
    EXPECT_EQ(store.saves, 1);
    EXPECT_TRUE(world.log().lines().empty());
}

// Fewer entries than levels are filled up with zeros, more are kept; no message.
TEST_F(UserModelTest, StoredListIsFilledUpNeverShortened) {
    const struct {
        std::string text;
        std::size_t size;
        std::size_t ones; // the leading stored 1s
    } cases[] = {
        {"{}", 28, 0},
        {R"({"levelCompleted":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]})", 28, 20},
        {R"({"levelCompleted":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]})", 30,
         30},
    };
    for (const auto& c : cases) {
        store.live["UserData"] = c.text;
        UserModel* model = make();
        const std::vector<std::int32_t>& list = model->userData.levelCompleted;
        ASSERT_EQ(list.size(), c.size) << c.text;
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i], i < c.ones ? 1 : 0) << c.text << " entry " << i;
        }
        world.destroyImmediate(&model->node());
        EXPECT_EQ(UserModel::Instance, nullptr);
    }
    EXPECT_TRUE(world.log().lines().empty());
    EXPECT_FALSE(store.hasKey("UserData.damaged"));
}

// A stored text that is no record is kept aside, in one commit, with one error line; the
// game goes on with a new record and the next save writes that one.
TEST_F(UserModelTest, DamagedTextIsKeptAsideAndTheGameStartsFresh) {
    const std::string cases[] = {
        "{\"IsSound\":tru",
        "[1,1,1]",
        "\"UserData\"",
        R"({"IsSound":false,"levelCompleted":[1,1,1,"1"],"CurrentLevel":3})",
        R"({"levelCompleted":[1,-1],"isFirstPlay":false})",
        R"({"CurrentLevel":2.5})",
    };
    for (const std::string& damaged : cases) {
        store.live.clear();
        store.live["UserData"] = damaged;
        world.log().clear();
        const int savesBefore = store.saves;
        UserModel* model = make();

        ASSERT_EQ(errors().size(), 1u) << damaged;
        EXPECT_EQ(world.log().lines().size(), 1u);
        EXPECT_NE(errors()[0].find("\"UserData.damaged\""), std::string::npos) << errors()[0];
        EXPECT_EQ(store.committed["UserData.damaged"], damaged);
        EXPECT_EQ(store.saves, savesBefore + 1);
        EXPECT_EQ(userDataText(model->userData), kFresh) << damaged;

        model->SaveData();
        EXPECT_EQ(store.committed["UserData"], kFresh);
        EXPECT_EQ(store.committed["UserData.damaged"], damaged);
        world.destroyImmediate(&model->node());
    }
}

TEST_F(UserModelTest, BestsKeepTheFewestUnderTheirOwnKeyAndLeaveTheRecordsText) {
    UserModel* model = make();
    model->SaveData();
    EXPECT_FALSE(store.committed.count("Best")) << "no key before the first best";
    const std::string record = store.committed["UserData"];

    EXPECT_TRUE(model->RecordBest(3, 5));
    EXPECT_TRUE(model->RecordBest(3, 4));  // fewer replaces
    EXPECT_FALSE(model->RecordBest(3, 4)); // as many does not
    EXPECT_FALSE(model->RecordBest(3, 6)); // more does not
    EXPECT_TRUE(model->RecordBest(12, 9));
    EXPECT_FALSE(model->RecordBest(28, 1)); // no such level
    EXPECT_FALSE(model->RecordBest(4, 0));
    EXPECT_EQ(model->BestOf(3), 4);
    EXPECT_EQ(model->BestOf(4), 0);
    model->SaveData();
    EXPECT_EQ(store.committed["Best"], R"({"12":9,"3":4})");
    EXPECT_EQ(store.committed["UserData"], record);

    // The next run reads them back.
    world.destroyImmediate(&model->node());
    model = make();
    EXPECT_EQ(model->best, (BestRecord{{3, 4}, {12, 9}}));

    // Starting over clears them and their key.
    ASSERT_TRUE(model->ResetData());
    EXPECT_TRUE(model->best.empty());
    EXPECT_FALSE(store.committed.count("Best"));
    EXPECT_EQ(store.committed["UserData"], kFresh);
}

TEST_F(UserModelTest, StarsKeepTheMostUnderTheirOwnKeyBesideAnOlderRecordsText) {
    // A store an older version left: the record and its bests, no stars.
    const std::string record =
        R"({"IsSound":true,"IsMusic":true,"levelCompleted":[1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"CurrentLevel":4,"isFirstPlay":false,"BaseMapScale":1.5})";
    store.live["UserData"] = record;
    store.live["Best"] = R"({"3":4})";
    UserModel* model = make();
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(model->BestOf(3), 4) << "the older bests still read";
    EXPECT_TRUE(model->stars.empty());
    EXPECT_FALSE(model->isFirstSession);
    model->SaveData();
    EXPECT_FALSE(store.committed.count("Stars")) << "no key before the first stars";

    EXPECT_TRUE(model->RecordStars(3, 1));
    EXPECT_TRUE(model->RecordStars(3, 3));  // more replaces
    EXPECT_FALSE(model->RecordStars(3, 2)); // fewer does not
    EXPECT_TRUE(model->RecordStars(12, 2));
    for (const auto& [level, stars] : {std::pair{28, 1}, {-1, 1}, {4, 0}, {4, 4}}) {
        EXPECT_FALSE(model->RecordStars(level, stars)) << level << " " << stars;
    }
    EXPECT_EQ(model->StarsOf(3), 3);
    EXPECT_EQ(model->StarsOf(4), 0);
    model->SaveData();
    EXPECT_EQ(store.committed["Stars"], R"({"12":2,"3":3})");
    EXPECT_EQ(store.committed["Best"], R"({"3":4})");
    EXPECT_EQ(store.committed["UserData"], record);

    world.destroyImmediate(&model->node());
    model = make();
    EXPECT_EQ(model->stars.stars, (std::map<int, int>{{3, 3}, {12, 2}}));

    ASSERT_TRUE(model->ResetData());
    EXPECT_TRUE(model->stars.empty());
    EXPECT_FALSE(store.committed.count("Stars"));
}

// What a later version may store beside this one's stars (a level this build does not have,
// another form of value, a member of its own) reads as no stars and is written back as it
// was, the stars this version reads and earns beside it; a damaged text is one error line
// and stays in the store until there are stars to save.
TEST_F(UserModelTest, ALaterVersionsStarsStayWholeADamagedTextIsOneError) {
    const std::string later = R"({"3":3,"5":{"stars":3,"seconds":41},"7":4,"40":2,"version":2})";
    store.live["Stars"] = later;
    UserModel* model = make();
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(model->stars.stars, (std::map<int, int>{{3, 3}}));
    EXPECT_EQ(model->StarsOf(5), 0);
    ASSERT_TRUE(model->SaveData());
    EXPECT_EQ(nlohmann::json::parse(store.committed["Stars"]), nlohmann::json::parse(later));
    // Stars earned now join them; where a later member holds a level, it is kept.
    model->RecordStars(9, 2);
    model->RecordStars(5, 1);
    ASSERT_TRUE(model->SaveData());
    nlohmann::json expected = nlohmann::json::parse(later);
    expected["9"] = 2;
    EXPECT_EQ(nlohmann::json::parse(store.committed["Stars"]), expected);
    world.destroyImmediate(&model->node());

    for (const std::string damaged : {R"({"3":3)", "[3]", "", "\"3\""}) {
        SCOPED_TRACE(damaged);
        store.live.clear();
        store.live["Stars"] = damaged;
        world.log().clear();
        model = make();
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_EQ(errors()[0].rfind("Stars: ", 0), 0u) << errors()[0];
        EXPECT_TRUE(model->stars.empty());
        ASSERT_TRUE(model->SaveData());
        EXPECT_EQ(store.committed["Stars"], damaged);
        model->RecordStars(2, 3);
        ASSERT_TRUE(model->SaveData());
        EXPECT_EQ(store.committed["Stars"], R"({"2":3})");
        world.destroyImmediate(&model->node());
    }
}

TEST_F(UserModelTest, DamagedBestsAreOneErrorAndNoneTheRecordKept) {
    const std::string record =
        R"({"IsSound":false,"IsMusic":true,"levelCompleted":[1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"CurrentLevel":2,"isFirstPlay":false,"BaseMapScale":1.5})";
    const std::string cases[] = {
        R"({"3":4)",
        R"([4])",
        R"({"x":4})",
        R"({"28":4})",
        R"({"-1":4})",
        R"({"03":4})",
        R"({"3":0})",
        R"({"3":"4"})",
        R"({"3":4.5})",
        R"({"2":3,"3":null})",
        "",
        R"({"3":1e300})", // no int holds it
    };
    for (const std::string& damaged : cases) {
        store.live.clear();
        store.live["UserData"] = record;
        store.live["Best"] = damaged;
        world.log().clear();
        UserModel* model = make();
        EXPECT_EQ(world.log().lines().size(), 1u) << damaged;
        ASSERT_EQ(errors().size(), 1u) << damaged;
        EXPECT_EQ(errors()[0].rfind("Best: ", 0), 0u) << errors()[0];
        EXPECT_TRUE(model->best.empty()) << damaged;
        EXPECT_EQ(userDataText(model->userData), record) << damaged;
        world.destroyImmediate(&model->node());
    }
}

// A stored text over the bound is refused before it is parsed: one line each, the record
// kept aside and the bests left in the store until a best is saved over them.
TEST_F(UserModelTest, OverlongStoredTextsAreRefusedUnparsedAndNothingIsLost) {
    const std::string longRecord(UserModel::kMaxStoredBytes + 1, '[');
    const std::string longBests(std::size_t{1} << 20, '[');
    store.live["UserData"] = longRecord;
    store.live["Best"] = longBests;
    UserModel* model = make();
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_NE(errors()[0].find("too long: " + std::to_string(longRecord.size()) + " bytes"),
              std::string::npos)
        << errors()[0];
    EXPECT_EQ(errors()[1].rfind("Best: ", 0), 0u) << errors()[1];
    EXPECT_NE(errors()[1].find("too long"), std::string::npos) << errors()[1];
    EXPECT_EQ(userDataText(model->userData), kFresh);
    EXPECT_TRUE(model->best.empty());

    ASSERT_TRUE(model->SaveData());
    EXPECT_EQ(store.committed["UserData.damaged"], longRecord);
    EXPECT_EQ(store.committed["Best"], longBests);

    // A best won later is saved over them.
    EXPECT_TRUE(model->RecordBest(2, 3));
    ASSERT_TRUE(model->SaveData());
    EXPECT_EQ(store.committed["Best"], R"({"2":3})");
}

TEST_F(UserModelTest, SavesOnPauseAndQuitOnlyAndAWinAtOnce) {
    UserModel* model = make();
    UserData& r = model->userData;

    // A win is written the moment it is recorded, not at the next pause.
    r.updateComplete(0);
    r.isFirstPlay = false;
    r.CurrentLevel = 1;
    ASSERT_TRUE(model->SaveData());
    const std::string won = store.committed["UserData"];
    EXPECT_NE(won.find("\"levelCompleted\":[1,0,"), std::string::npos) << won;
    EXPECT_EQ(store.saves, 1);

    // Changes are held in memory until the next pause or quit.
    r.IsMusic = false;
    world.frame(1.0 / 60);
    world.setAppPaused(true);
    EXPECT_EQ(store.saves, 2);
    EXPECT_NE(store.committed["UserData"].find("\"IsMusic\":false"), std::string::npos);
    r.IsSound = false;
    world.setAppPaused(false); // resuming saves nothing
    EXPECT_EQ(store.saves, 2);
    world.quit();
    EXPECT_EQ(store.saves, 3);
    EXPECT_NE(store.committed["UserData"].find("\"IsSound\":false"), std::string::npos);
    EXPECT_TRUE(world.log().lines().empty());
}

// A second owner goes away at once; the first keeps its record and stays the Instance.
TEST_F(UserModelTest, ASecondOwnerDestroysItself) {
    UserModel* first = make();
    first->userData.CurrentLevel = 6;
    store.live["UserData"] = R"({"CurrentLevel":9})";
    UserModel* second = make("UserModel2");
    EXPECT_EQ(UserModel::Instance, first);
    EXPECT_FALSE(second->node().activeInHierarchy());
    EXPECT_FALSE(second->SaveData()); // only the owner writes the record
    EXPECT_EQ(store.saves, 0);
    world.frame(1.0 / 60);
    EXPECT_EQ(world.find("UserModel2"), nullptr);
    EXPECT_EQ(UserModel::Instance, first);
    EXPECT_EQ(first->userData.CurrentLevel, 6);

    // Destroying the owner saves nothing and leaves no Instance behind.
    world.destroy(&first->node());
    world.frame(1.0 / 60);
    EXPECT_EQ(UserModel::Instance, nullptr);
    EXPECT_EQ(store.saves, 0);
}

TEST(UserModelLifetime, TheWorldsEndClearsTheInstanceAndNoStoreIsAFreshRecord) {
    {
        World world;
        world.log().setSink(nullptr);
        UserModel* model = world.createNode("UserModel")->addComponent<UserModel>();
        EXPECT_EQ(UserModel::Instance, model);
        EXPECT_EQ(model->userData.levelCompleted.size(), 28u);
        EXPECT_FALSE(model->SaveData());
        world.setAppPaused(true);
        world.quit();
    }
    EXPECT_EQ(UserModel::Instance, nullptr);
}

// Through the real store's file: what a pause wrote is what the next run reads, and a
// save that cannot reach the file leaves the last saved record whole there.
class UserModelFile : public ::testing::Test {
protected:
    void SetUp() override { file = (dir / "store.db").string(); }

    // One run of the app on the file; `play` changes the record, then the app pauses.
    template <class Play> std::string run(Play play) {
        Log storeLog;
        storeLog.setSink(nullptr);
        auto store = SqliteStore::open(file, storeLog);
        World world;
        world.log().setSink(nullptr);
        world.services().store = store.get();
        UserModel* model = world.createNode("UserModel")->addComponent<UserModel>();
        play(model->userData);
        world.setAppPaused(true);
        return userDataText(model->userData);
    }

    glyph::test::TempDir temp{"user"};
    fs::path dir = temp.path();
    std::string file;
};

TEST_F(UserModelFile, APausedRunIsTheNextRunsRecordAndAFailedSaveLeavesTheOldOne) {
    const std::string first = run([](UserData& r) {
        r.updateComplete(0);
        r.updateComplete(1);
        r.CurrentLevel = 2;
        r.BaseMapScale = 2.0f;
    });
    std::string seen;
    run([&](UserData& r) { seen = userDataText(r); });
    EXPECT_EQ(seen, first);
    EXPECT_NE(first.find("\"BaseMapScale\":2.0}"), std::string::npos);

    // Another process holds the file while this run pauses: the save fails, and the file
    // holds the last good record whole, never a part of the new one. The new one follows
    // with the next save that gets through (here the store's own at the end of the run).
    std::string second;
    {
        Log storeLog;
        storeLog.setSink(nullptr);
        auto store = SqliteStore::open(file, storeLog, 50);
        World world;
        world.log().setSink(nullptr);
        world.services().store = store.get();
        UserModel* model = world.createNode("UserModel")->addComponent<UserModel>();
        model->userData.updateComplete(2);
        model->userData.CurrentLevel = 3;
        second = userDataText(model->userData);

        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_FALSE(model->SaveData());
        EXPECT_FALSE(storeLog.lines().empty());
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM kv WHERE key = 'UserData'", -1, &st,
                                     nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), first);
        sqlite3_finalize(st);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    run([&](UserData& r) { seen = userDataText(r); });
    EXPECT_EQ(seen, second);
}

// A row of the bests stored as another type (one flipped type byte) costs neither the
// record nor the saves: the player with nine levels won is that player, and the row is
// written anew.
TEST_F(UserModelFile, ABestsRowOfAnotherTypeCostsNeitherTheRecordNorTheSaves) {
    const std::string nineWon = run([](UserData& r) {
        for (int level = 0; level < 9; ++level) {
            r.updateComplete(level);
        }
        r.CurrentLevel = 9;
        r.isFirstPlay = false;
    });
    for (const char* stored : {"x'7b7d'", "NULL"}) {
        SCOPED_TRACE(stored);
        {
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
            const std::string sql =
                std::string("INSERT OR REPLACE INTO kv VALUES('Best', ") + stored + ")";
            EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(other);
        }
        Log storeLog;
        storeLog.setSink(nullptr);
        auto store = SqliteStore::open(file, storeLog);
        EXPECT_FALSE(store->fellBack());
        EXPECT_EQ(storeLog.lines().size(), 1u);
        World world;
        world.log().setSink(nullptr);
        world.services().store = store.get();
        UserModel* model = world.createNode("UserModel")->addComponent<UserModel>();
        EXPECT_EQ(userDataText(model->userData), nineWon);
        EXPECT_TRUE(model->best.empty());
        EXPECT_TRUE(world.log().lines().empty());
        EXPECT_TRUE(model->RecordBest(8, 5));
        EXPECT_TRUE(model->SaveData());
        EXPECT_EQ(storeLog.lines().size(), 1u);
    }
    std::string seen;
    run([&](UserData& r) { seen = userDataText(r); });
    EXPECT_EQ(seen, nineWon);
    Log quiet;
    quiet.setSink(nullptr);
    EXPECT_EQ(SqliteStore::open(file, quiet)->getString("Best"), R"({"8":5})");
    EXPECT_TRUE(quiet.lines().empty());
}

} // namespace

namespace {

const std::string kWonRecord =
    R"({"IsSound":true,"IsMusic":false,"levelCompleted":[1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"CurrentLevel":4,"isFirstPlay":false,"BaseMapScale":1.5})";

} // namespace

// The letters made round-trip under their own key in ascending order; a stored list that is
// damaged is one error line and an empty book, the record read apart, and the stored text
// stays until a letter is saved over it; a reset clears the key.
TEST_F(UserModelTest, LettersMadeKeepTheirOwnKeyADamagedListIsOneErrorAndAnEmptyBook) {
    store.live["UserData"] = kWonRecord;
    store.live["LettersMade"] = "[8,1,2,1]";
    UserModel* model = make();
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(model->lettersMade, (LettersMade{1, 2, 8}));
    EXPECT_TRUE(model->RecordLetter(17));
    EXPECT_FALSE(model->RecordLetter(2)) << "made before";
    EXPECT_FALSE(model->RecordLetter(0)) << "no letter";
    ASSERT_TRUE(model->SaveData());
    EXPECT_EQ(store.committed["LettersMade"], "[1,2,8,17]");
    EXPECT_EQ(store.committed["UserData"], kWonRecord) << "the record's text is its own";
    ASSERT_TRUE(model->ResetData());
    EXPECT_FALSE(store.committed.count("LettersMade")) << "a reset empties the book";
    world.destroyImmediate(&model->node());

    const std::string damaged[] = {
        "[1,2",    R"({"1":true})",
        "[0]",     "[1,-3]",
        "[2.5]",   R"(["1"])",
        "[65536]", "[null]",
        "",        std::string(UserModel::kMaxStoredBytes + 1, '['),
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text.substr(0, 20));
        store.live.clear();
        store.committed.clear();
        store.live["UserData"] = kWonRecord;
        store.live["LettersMade"] = text;
        world.log().clear();
        UserModel* m = make();
        ASSERT_EQ(world.log().lines().size(), 1u);
        EXPECT_EQ(errors().at(0).rfind("LettersMade: ", 0), 0u) << errors().at(0);
        EXPECT_TRUE(m->lettersMade.empty());
        EXPECT_EQ(userDataText(m->userData), kWonRecord) << "the record untouched";
        ASSERT_TRUE(m->SaveData());
        EXPECT_EQ(store.committed["LettersMade"], text) << "left for a later version to read";
        world.destroyImmediate(&m->node());
    }
    UserModel* m = make();
    EXPECT_TRUE(m->RecordLetter(3));
    ASSERT_TRUE(m->SaveData());
    EXPECT_EQ(store.committed["LettersMade"], "[3]") << "a letter made is saved over it";
}

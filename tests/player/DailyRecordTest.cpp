// The daily's best and streak: what a win adds on which day, and their stored texts.
#include "player/DailyRecord.h"
#include "player/UserModel.h"
#include "support/CommitStore.h"

#include "platform/core/World.h"
#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyph;

namespace {

CalendarDate day(const char* text) {
    return *parseDailyDate(text);
}

// Wins on the days given, in that order (the clock as the player's device had it), then the
// streak shown on `today`.
TEST(DailyStreak, CountsDaysInARowAndNeverBreaksOrDoublesOnAClockSetBack) {
    struct Case {
        const char* what;
        std::vector<const char*> wins;
        const char* today;
        int shown;
        const char* last;
    };
    const Case cases[] = {
        {"none", {}, "2027-01-02", 0, nullptr},
        {"one win, same day", {"2027-01-02"}, "2027-01-02", 1, "2027-01-02"},
        {"one win, the next day", {"2027-01-02"}, "2027-01-03", 1, "2027-01-02"},
        {"a day missed", {"2027-01-02"}, "2027-01-04", 0, "2027-01-02"},
        {"three in a row over a year's end",
         {"2026-12-31", "2027-01-01", "2027-01-02"},
         "2027-01-02",
         3,
         "2027-01-02"},
        {"a leap day", {"2028-02-28", "2028-02-29", "2028-03-01"}, "2028-03-01", 3, "2028-03-01"},
        {"the same day twice", {"2027-01-02", "2027-01-02"}, "2027-01-02", 1, "2027-01-02"},
        {"a gap starts over",
         {"2027-01-02", "2027-01-03", "2027-01-05"},
         "2027-01-05",
         1,
         "2027-01-05"},
        {"clock set back a day: the earlier day adds nothing",
         {"2027-01-02", "2027-01-03", "2027-01-02"},
         "2027-01-02",
         2,
         "2027-01-03"},
        {"clock set back a year: the streak stands",
         {"2027-01-02", "2027-01-03", "2026-01-03"},
         "2026-01-03",
         2,
         "2027-01-03"},
        {"back and forward again: the day after still adds",
         {"2027-01-02", "2026-06-01", "2027-01-03"},
         "2027-01-03",
         2,
         "2027-01-03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DailyStreak s;
        for (const char* w : c.wins) {
            s.record(day(w));
        }
        EXPECT_EQ(s.on(day(c.today)), c.shown);
        if (c.last) {
            EXPECT_EQ(s.last, day(c.last));
            // The streak's days are won, the one before it and the one after are not.
            const long last = day(c.last).dayNumber();
            EXPECT_TRUE(s.won(CalendarDate::fromDayNumber(last - s.streak + 1)));
            EXPECT_FALSE(s.won(CalendarDate::fromDayNumber(last - s.streak)));
            EXPECT_FALSE(s.won(CalendarDate::fromDayNumber(last + 1)));
        } else {
            EXPECT_TRUE(s.empty());
        }
    }
}

TEST(DailyBest, KeepsTheFewestOfTheLatestDaily) {
    DailyBest b;
    EXPECT_TRUE(b.record(day("2027-01-02"), 9));
    EXPECT_FALSE(b.record(day("2027-01-02"), 9));
    EXPECT_TRUE(b.record(day("2027-01-02"), 7));
    EXPECT_EQ(b.on(day("2027-01-02")), 7);
    EXPECT_EQ(b.on(day("2027-01-03")), 0);
    EXPECT_FALSE(b.record(day("2027-01-01"), 3)); // a clock set back keeps the later day's
    EXPECT_TRUE(b.record(day("2027-01-03"), 12)); // a new day's first win, even if more
    EXPECT_EQ(b.on(day("2027-01-03")), 12);
    EXPECT_EQ(dailyBestText(b), R"({"best":12,"date":"2027-01-03"})");
}

class DailyStore : public ::testing::Test {
protected:
    DailyStore() {
        world.log().setSink(nullptr);
        world.services().store = &store;
    }
    UserModel* make() { return world.createNode("UserModel")->addComponent<UserModel>(); }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const LogLine& l : world.log().lines()) {
            if (l.level == LogLevel::Error) {
                out.push_back(l.text);
            }
        }
        return out;
    }

    test::CommitStore store;
    World world;
};

TEST_F(DailyStore, BestAndStreakRoundTripUnderTheirOwnKeys) {
    UserModel* model = make();
    model->dailyBest.record(day("2027-01-02"), 8);
    model->dailyStreak.record(day("2027-01-01"));
    model->dailyStreak.record(day("2027-01-02"));
    const std::string record = userDataText(model->userData);
    ASSERT_TRUE(model->SaveData());
    EXPECT_EQ(store.committed["DailyBest"], R"({"best":8,"date":"2027-01-02"})");
    EXPECT_EQ(store.committed["DailyStreak"], R"({"last":"2027-01-02","streak":2})");
    EXPECT_EQ(store.committed["UserData"], record); // the levels' record keeps its shape
    world.destroyImmediate(&model->node());

    store.live = store.committed;
    UserModel* again = make();
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(again->dailyBest.on(day("2027-01-02")), 8);
    EXPECT_EQ(again->dailyStreak.on(day("2027-01-03")), 2);
    ASSERT_TRUE(again->ResetData());
    EXPECT_FALSE(store.committed.count("DailyBest"));
    EXPECT_FALSE(store.committed.count("DailyStreak"));
}

// A damaged text is one error line naming its key and reads as none; it stays in the store
// (and the other record is read as usual) until a new value is saved over it.
TEST_F(DailyStore, ADamagedTextIsOneErrorReadsAsEmptyAndIsLeftUntilReplaced) {
    const std::string good = R"({"last":"2027-01-02","streak":4})";
    const std::string cases[] = {
        R"({"date":"2027-01-02","best":8)",
        "[8]",
        "",
        R"({"date":"2027-02-30","best":8})",
        R"({"date":"1999-12-31","best":8})",
        R"({"date":"2027-01-02","best":0})",
        R"({"date":"2027-01-02","best":"8"})",
        R"({"date":"2027-01-02","best":8.5})",
        R"({"date":20270102,"best":8})",
        R"({"best":8})",
        R"({"date":"2027-01-02","best":8,"stars":3})",
        std::string(UserModel::kMaxStoredBytes + 1, '['),
    };
    for (const std::string& damaged : cases) {
        SCOPED_TRACE(damaged.substr(0, 60));
        store.live.clear();
        store.committed.clear();
        store.live["DailyBest"] = damaged;
        store.live["DailyStreak"] = good;
        world.log().clear();
        UserModel* model = make();
        ASSERT_EQ(world.log().lines().size(), 1u);
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_EQ(errors()[0].rfind("DailyBest: the stored daily best is damaged (", 0), 0u)
            << errors()[0];
        EXPECT_TRUE(model->dailyBest.empty());
        EXPECT_EQ(model->dailyStreak.on(day("2027-01-02")), 4);
        ASSERT_TRUE(model->SaveData());
        EXPECT_EQ(store.committed["DailyBest"], damaged);
        EXPECT_EQ(store.committed["DailyStreak"], good);
        world.destroyImmediate(&model->node());
    }
    // The streak's text is read by the same rules; a win saves a good one over it.
    store.live.clear();
    store.live["DailyStreak"] = R"({"last":"2027-01-02","streak":-3})";
    world.log().clear();
    UserModel* model = make();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].rfind("DailyStreak: ", 0), 0u) << errors()[0];
    EXPECT_TRUE(model->dailyStreak.empty());
    model->dailyStreak.record(day("2027-01-05"));
    ASSERT_TRUE(model->SaveData());
    EXPECT_EQ(store.committed["DailyStreak"], R"({"last":"2027-01-05","streak":1})");
}

} // namespace

// The player record and its stored text.
#include "player/UserData.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

using namespace glyph;

namespace {

// Pins down the player record in three steps: the exact text userDataText() writes, what
// readUserData() accepts or refuses, and how the level list changes. The reader fills a record the
// caller hands in and returns an empty string on success, otherwise the reason. Since it adds to
// the list already there, the tests choose with care between a bare record, whose list is empty,
// and one after Init(), which holds 28 zeros.
const std::string kFresh =
    R"({"IsSound":true,"IsMusic":true,"levelCompleted":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"CurrentLevel":0,"isFirstPlay":true,"BaseMapScale":1.5})";
// Differs from the fresh text in every member but IsMusic, so a member that is dropped or swapped
// shows up.
const std::string kFiveWon =
    R"({"IsSound":false,"IsMusic":true,"levelCompleted":[1,1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"CurrentLevel":5,"isFirstPlay":false,"BaseMapScale":1.75})";

// Init() has to come first, as a bare record has no entries to mark. updateComplete() leaves
// CurrentLevel alone, so it is set by hand.
UserData fiveWon() {
    UserData r;
    r.Init();
    for (int i = 0; i < 5; ++i) {
        r.updateComplete(i);
    }
    r.IsSound = false;
    r.CurrentLevel = 5;
    r.isFirstPlay = false;
    r.BaseMapScale = 1.75f;
    return r;
}

// Uses EXPECT throughout, so one run names each member that differs. The scale is compared
// exactly, without a tolerance.
void expectSame(const UserData& a, const UserData& b) {
    EXPECT_EQ(a.IsSound, b.IsSound);
    EXPECT_EQ(a.IsMusic, b.IsMusic);
    EXPECT_EQ(a.levelCompleted, b.levelCompleted);
    EXPECT_EQ(a.CurrentLevel, b.CurrentLevel);
    EXPECT_EQ(a.isFirstPlay, b.isFirstPlay);
    EXPECT_EQ(a.BaseMapScale, b.BaseMapScale);
}

TEST(UserDataText, BothSampleTextsByteForByteAndBack) {
    UserData fresh;
    EXPECT_TRUE(fresh.levelCompleted.empty());
    EXPECT_EQ(
        userDataText(fresh),
        R"({"IsSound":true,"IsMusic":true,"levelCompleted":[],"CurrentLevel":0,"isFirstPlay":true,"BaseMapScale":1.5})");
    fresh.Init();
    EXPECT_EQ(userDataText(fresh), kFresh);
    EXPECT_EQ(userDataText(fiveWon()), kFiveWon);

    // Left without Init() on purpose: the 28 entries read would be added to 28 zeros and give 56.
    UserData back;
    ASSERT_EQ(readUserData(kFiveWon, back), "");
    expectSame(back, fiveWon());
}

// Shortest text that reads back to the same float; whole values keep a ".0".
TEST(UserDataText, ScaleIsShortestRoundTripWithPointZeroWhenWhole) {
    // 1.1f is not exactly 1.1, and printed as a double it would show many more digits. 1e+20 is
    // whole but has an exponent, so it gets no ".0". 1.2345679 needs all its eight digits to come
    // back.
    const struct {
        float value;
        const char* text;
    } cases[] = {{1.5f, "1.5"},
                 {1.75f, "1.75"},
                 {2.0f, "2.0"},
                 {1.0f, "1.0"},
                 {3.0f, "3.0"},
                 {1.1f, "1.1"},
                 {2.3f, "2.3"},
                 {1.01f, "1.01"},
                 {10.0f, "10.0"},
                 {1.0e20f, "1e+20"},
                 {1.2345679f, "1.2345679"}};
    for (const auto& c : cases) {
        UserData r;
        r.BaseMapScale = c.value;
        const std::string text = userDataText(r);
        // The comma, the name and the closing brace pin the whole number as the last member, so a
        // longer number cannot pass by its ending.
        const std::string tail = std::string(",\"BaseMapScale\":") + c.text + "}";
        EXPECT_TRUE(text.ends_with(tail)) << text;
        // Checks the table itself: the expected text must read back to the very same float.
        float back = 0;
        std::from_chars(c.text, c.text + std::char_traits<char>::length(c.text), back);
        EXPECT_EQ(back, c.value) << c.text;
    }
    // No float left unwritable: the text stays JSON.
    UserData r;
    // JSON has no way to write NaN, so the default scale 1.5 is written in its place.
    r.BaseMapScale = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(userDataText(r).ends_with(",\"BaseMapScale\":1.5}"));
}

// Members in any order, missing ones keep their value, unknown ones are skipped; a scale
// beyond the zoom limits is clamped and a level that is not one reads as 0.
TEST(UserDataRead, IsTolerant) {
    // Levels run from 0 to 27, so 28 reads as 0. 18446744073709551615 fits only an unsigned 64-bit
    // integer and must not wrap to -1 or another level. 1e300 is a valid double but too large for
    // a float, and still ends at the upper limit 3. List entries are kept as stored, up to
    // 2147483647, not reduced to 1.
    const struct {
        const char* text;
        std::vector<std::int32_t> list;
        int level;
        float scale;
        bool sound;
    } cases[] = {
        {"{}", {}, 0, 1.5f, true},
        {R"({"BaseMapScale":2,"CurrentLevel":7,"levelCompleted":[1,0,1],"IsSound":false})",
         {1, 0, 1},
         7,
         2.0f,
         false},
        {R"({"Coins":12,"skin":{"hat":[1,2]},"CurrentLevel":27,"extra":null})", {}, 27, 1.5f, true},
        {R"({"BaseMapScale":0.5})", {}, 0, 1.0f, true},
        {R"({"BaseMapScale":-4})", {}, 0, 1.0f, true},
        {R"({"BaseMapScale":7.25})", {}, 0, 3.0f, true},
        {R"({"BaseMapScale":1e300})", {}, 0, 3.0f, true},
        {R"({"CurrentLevel":28})", {}, 0, 1.5f, true},
        {R"({"CurrentLevel":-1})", {}, 0, 1.5f, true},
        {R"({"CurrentLevel":99999999999})", {}, 0, 1.5f, true},
        {R"({"CurrentLevel":18446744073709551615})", {}, 0, 1.5f, true},
        {R"({"levelCompleted":[2147483647,0]})", {2147483647, 0}, 0, 1.5f, true},
        {" {\n \"IsSound\" : false }\t", {}, 0, 1.5f, false},
    };
    for (const auto& c : cases) {
        // Without Init(), the list afterwards holds just what the text gave.
        UserData r;
        ASSERT_EQ(readUserData(c.text, r), "") << c.text;
        EXPECT_EQ(r.levelCompleted, c.list) << c.text;
        EXPECT_EQ(r.CurrentLevel, c.level) << c.text;
        EXPECT_EQ(r.BaseMapScale, c.scale) << c.text;
        EXPECT_EQ(r.IsSound, c.sound) << c.text;
        // No row names IsMusic or isFirstPlay, so both must still have their default.
        EXPECT_TRUE(r.IsMusic) << c.text;
        EXPECT_TRUE(r.isFirstPlay) << c.text;
    }
}

// List entries are appended to the list the record holds.
TEST(UserDataRead, AppendsToTheListItHolds) {
    UserData r;
    r.levelCompleted = {1, 1};
    // A caller that wants only the stored list must pass a record whose list is empty.
    ASSERT_EQ(readUserData(R"({"levelCompleted":[0,1]})", r), "");
    EXPECT_EQ(r.levelCompleted, (std::vector<std::int32_t>{1, 1, 0, 1}));
}

// Not a record: a reason, and the record is left exactly as it was (no half-read state).
TEST(UserDataRead, DamagedTextLeavesTheRecordAlone) {
    // Well-formed JSON nested 100000 deep: a reader that recursed for each bracket could run out
    // of stack before it gave its answer.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // 1e400 is beyond a double and fails as JSON, while 1e300 parses and is refused by the
    // member's own check. 2147483648 is one more than a 32-bit entry can hold. Entries are counted
    // from 0, so in [1,-1] the bad one is entry 1.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"not json", "not JSON"},
        {"{\"IsSound\":true", "not JSON"},
        {"{}x", "not JSON"},
        {"   ", "not JSON"},
        {"{\"BaseMapScale\":1e400}", "not JSON"},
        {"{\"a\":\"\xff\"}", "not JSON"},
        {"[1,2]", "not an object but array"},
        {"\"text\"", "not an object but string"},
        {"42", "not an object but number"},
        {"null", "not an object but null"},
        {deep, "not an object but array"},
        {R"({"IsSound":1})", "IsSound is not true or false"},
        {R"({"IsMusic":"true"})", "IsMusic is not true or false"},
        {R"({"isFirstPlay":null})", "isFirstPlay is not true or false"},
        {R"({"levelCompleted":{}})", "levelCompleted is not an array"},
        {R"({"levelCompleted":"1,1"})", "levelCompleted is not an array"},
        {R"({"levelCompleted":[1,-1]})", "levelCompleted entry 1 is not"},
        {R"({"levelCompleted":[2147483648]})", "levelCompleted entry 0 is not"},
        {R"({"levelCompleted":[99999999999999999999999]})", "levelCompleted entry 0 is not"},
        {R"({"levelCompleted":[1,0.5]})", "levelCompleted entry 1 is not"},
        // Numbers no integer holds: refused before any cast.
        {R"({"levelCompleted":[1e300]})", "levelCompleted entry 0 is not"},
        {R"({"CurrentLevel":-1e300})", "CurrentLevel is not an integer"},
        {R"({"levelCompleted":[true]})", "levelCompleted entry 0 is not"},
        {R"({"levelCompleted":[[1]]})", "levelCompleted entry 0 is not"},
        {R"({"CurrentLevel":1.5})", "CurrentLevel is not an integer"},
        {R"({"CurrentLevel":"3"})", "CurrentLevel is not an integer"},
        {R"({"BaseMapScale":"2"})", "BaseMapScale is not a number"},
        {R"({"BaseMapScale":null})", "BaseMapScale is not a number"},
        // A good member before the bad one is not kept either.
        {R"({"IsSound":false,"CurrentLevel":4,"levelCompleted":[1,1],"IsMusic":0})",
         "IsMusic is not true or false"},
    };
    for (const auto& c : cases) {
        UserData r;
        r.Init();
        // One level won makes the record differ from a fresh one, so a reader that reset it on
        // failure would be caught too.
        r.updateComplete(2);
        const UserData before = r;
        const std::string why = readUserData(c.text, r);
        // Only the start of the reason is fixed. The text is cut to 60 characters because the
        // nested one is 200000 long.
        EXPECT_TRUE(why.starts_with(c.reason)) << c.text.substr(0, 60) << " -> " << why;
        expectSame(r, before);
    }
}

TEST(UserDataLevels, DoneFirstXAndUpdate) {
    UserData r;
    r.Init();
    r.CurrentLevel = 9;
    // With zero or fewer levels asked for there is nothing left to win, so the answer is true.
    EXPECT_TRUE(r.isFirstXLevelDone(0));
    EXPECT_TRUE(r.isFirstXLevelDone(-3));
    for (int i = 0; i < 4; ++i) {
        // Still false in the last round, when levels 0 to 2 are won and only 3 is open.
        EXPECT_FALSE(r.isFirstXLevelDone(4));
        EXPECT_FALSE(r.isLevelDone(i));
        r.updateComplete(i);
        EXPECT_TRUE(r.isLevelDone(i));
    }
    EXPECT_TRUE(r.isFirstXLevelDone(4));
    EXPECT_FALSE(r.isFirstXLevelDone(5));

    // Twice stays 1; nothing else moves.
    r.updateComplete(3);
    std::vector<std::int32_t> expected(28, 0);
    expected[0] = expected[1] = expected[2] = expected[3] = 1;
    EXPECT_EQ(r.levelCompleted, expected);
    EXPECT_EQ(r.CurrentLevel, 9);

    // A later entry won first does not count for the first X.
    UserData gap;
    gap.Init();
    gap.updateComplete(0);
    gap.updateComplete(2);
    gap.updateComplete(3);
    // Three wins are there, but the list starts 1, 0, 1, 1 and the 0 at level 1 decides.
    EXPECT_FALSE(gap.isFirstXLevelDone(4));
}

// Init() replaces the list, it does not add to it.
TEST(UserDataLevels, InitStartsAFreshList) {
    UserData r;
    r.levelCompleted = {1, 1, 1};
    r.CurrentLevel = 3;
    r.Init();
    // Adding to the three old entries would give 31. The text check after it shows that
    // CurrentLevel went back to 0 as well.
    EXPECT_EQ(r.levelCompleted, std::vector<std::int32_t>(28, 0));
    EXPECT_EQ(userDataText(r), kFresh);
}

} // namespace

// The display and feel settings: their stored text under "Settings", what an older or a
// later version's text reads as, and how the record's owner loads, applies and keeps them.
#include "player/PlayerSettings.h"
#include "player/UserModel.h"
#include "support/CommitStore.h"

#include "platform/core/World.h"
#include "platform/services/Services.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using namespace glyph;

namespace {

// Each row is read into fresh settings and written back, so one pass checks both directions. A
// member that can't be used falls back alone: with Vibration "no" and TextSize 125, the size is
// still read as 125 and only Vibration keeps its default, true.
TEST(PlayerSettings, StoredTextsReadAsTheirSettingsAndKeepWhatThisVersionDoesNotKnow) {
    const struct {
        const char* name;
        const char* text;
        int textSize;
        bool reducedMotion;
        bool vibration;
        // Compared as an exact string, so member order and spacing count: names run
        // alphabetically, which puts an unknown "Language" ahead of "ReducedMotion".
        const char* writtenBack;
    } cases[] = {
        {"an older version's empty object", "{}", 100, false, true,
         R"({"ReducedMotion":false,"TextSize":100,"Vibration":true})"},
        {"every member", R"({"TextSize":150,"ReducedMotion":true,"Vibration":false})", 150, true,
         false, R"({"ReducedMotion":true,"TextSize":150,"Vibration":false})"},
        {"a size not offered keeps the default", R"({"TextSize":130})", 100, false, true,
         R"({"ReducedMotion":false,"TextSize":100,"Vibration":true})"},
        {"a switch of the wrong type keeps the default", R"({"Vibration":"no","TextSize":125})",
         125, false, true, R"({"ReducedMotion":false,"TextSize":125,"Vibration":true})"},
        {"a later version's member is kept", R"({"Language":"de","ReducedMotion":true})", 100, true,
         true, R"({"Language":"de","ReducedMotion":true,"TextSize":100,"Vibration":true})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerSettings s;
        // An empty result means the text as a whole was readable. An unoffered size such as 130 is
        // no error; it becomes 100 and is written back as 100.
        EXPECT_EQ(readPlayerSettings(c.text, s), "");
        EXPECT_EQ(s.TextSize, c.textSize);
        EXPECT_EQ(s.ReducedMotion, c.reducedMotion);
        EXPECT_EQ(s.Vibration, c.vibration);
        EXPECT_EQ(playerSettingsText(s), c.writtenBack);
    }
    // "[1]" and "null" are valid JSON but not objects, and they are refused just like the empty
    // and the cut-off text.
    for (const char* damaged : {"", "[1]", "{\"TextSize\":", "null"}) {
        PlayerSettings s;
        // Starting away from the default shows that a failed read resets the settings rather than
        // leaving them untouched.
        s.TextSize = 150;
        EXPECT_NE(readPlayerSettings(damaged, s), "") << damaged;
        EXPECT_EQ(s.TextSize, 100) << damaged << ": the defaults";
    }
}

TEST(PlayerSettings, TextSizeStepsThroughTheOfferedSizesAndBackToTheFirst) {
    PlayerSettings s;
    EXPECT_EQ(s.nextTextSize(), 125);
    s.TextSize = 125;
    EXPECT_EQ(s.nextTextSize(), 150);
    s.TextSize = 150;
    // The call only returns the next size, wrapping from 150 to 100. TextSize itself stays 150,
    // hence the scale of 150 / 100 = 1.5 below.
    EXPECT_EQ(s.nextTextSize(), 100);
    EXPECT_FLOAT_EQ(s.textScale(), 1.5f);
}

class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest() {
        world.log().setSink(nullptr);
        world.services().store = &store;
    }
    // Loading happens while the component is added, with no frame run, so a test must fill the
    // store before calling this.
    UserModel* make() { return world.createNode("UserModel")->addComponent<UserModel>(); }

    // Declared before the world so that it is destroyed after it, since the world's services keep
    // a pointer to it.
    test::CommitStore store;
    World world;
};

// A store from before the settings existed reads as the defaults and, left so, gains no key.
TEST_F(SettingsStoreTest, AnOlderStoreReadsAsTheDefaultsAndGainsNoKeyUntilOneChanges) {
    store.setString(UserModel::kKey, R"({"IsSound":false})");
    UserModel* model = make();
    EXPECT_EQ(model->settings.TextSize, 100);
    EXPECT_FALSE(model->settings.ReducedMotion);
    EXPECT_TRUE(model->settings.Vibration);
    EXPECT_FLOAT_EQ(world.presentation().textScale, 1.0f);
    EXPECT_FALSE(world.presentation().reducedMotion);
    ASSERT_TRUE(model->SaveData());
    // Looked up with count because operator[] would itself insert the key.
    EXPECT_EQ(store.committed.count(UserModel::kSettingsKey), 0u);

    model->settings.Vibration = false;
    ASSERT_TRUE(model->SaveData());
    // One changed setting writes the whole object, including the two still at their defaults.
    EXPECT_EQ(store.committed[UserModel::kSettingsKey],
              R"({"ReducedMotion":false,"TextSize":100,"Vibration":false})");
}

// Stored settings reach the world's presentation at load and outlive a progress reset.
TEST_F(SettingsStoreTest, StoredSettingsAreAppliedAtLoadAndSurviveAProgressReset) {
    store.setString(UserModel::kSettingsKey,
                    R"({"TextSize":150,"ReducedMotion":true,"Vibration":false})");
    UserModel* model = make();
    EXPECT_FLOAT_EQ(world.presentation().textScale, 1.5f);
    EXPECT_TRUE(world.presentation().reducedMotion);

    ASSERT_TRUE(model->ResetData());
    EXPECT_EQ(model->settings.TextSize, 150);
    // Both sides are parsed so that only the values matter, not the order in which the members are
    // stored.
    EXPECT_EQ(nlohmann::json::parse(store.committed[UserModel::kSettingsKey]),
              nlohmann::json::parse(R"({"TextSize":150,"ReducedMotion":true,"Vibration":false})"));
}

TEST_F(SettingsStoreTest, DamagedSettingsAreOneErrorLineAndTheDefaults) {
    store.setString(UserModel::kSettingsKey, "{not json");
    UserModel* model = make();
    EXPECT_EQ(model->settings.TextSize, 100);
    int errors = 0;
    for (const LogLine& l : world.log().lines()) {
        // Counts only error lines that begin with "Settings"; find returning 0 means the match is
        // at the very start.
        errors += l.level == LogLevel::Error && l.text.find("Settings") == 0 ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(model->userData.CurrentLevel, 0) << "the record is read apart";
}

} // namespace

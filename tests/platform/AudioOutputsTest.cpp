/*
 * Drives the headless effect and music outputs through world frames and checks their state and the
 * journal they share. The fixture steps the world at 60 frames a second, and that alone moves the
 * clocks the outputs read. Music length is measured in real time, while journal entries carry game
 * time, so the tests stop or advance the world to tell the two apart.
 */
#include "platform/core/World.h"
#include "platform/services/HeadlessEffectsOutput.h"
#include "platform/services/HeadlessMusicOutput.h"
#include "platform/services/SoundJournal.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace glyph;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct HeadlessAudio : ::testing::Test {
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame; plain truncation would lose a frame when the
        // product falls just under a whole number.
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            world.frame(kFrame);
        }
    }
    // World and journal come before the outputs, which are constructed from them; members are
    // built in this order and destroyed in reverse.
    World world;
    SoundJournal journal;
    HeadlessEffectsOutput effects{world.time(), journal};
    HeadlessMusicOutput music{world.time(), journal};
};

} // namespace

TEST_F(HeadlessAudio, MusicEndsAfterItsClipLength) {
    music.setClipLength("short", 2.0);
    music.setClip("short");
    EXPECT_FALSE(music.isPlaying()); // set, not started
    // This second must not count towards the clip: with it, the 1.9 seconds after play() would
    // already pass the length of 2.0.
    run(1.0);
    music.play();
    run(1.9);
    EXPECT_TRUE(music.isPlaying());
    run(0.2);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(music.clip(), "short"); // the clip stays current after it ended

    music.play(); // from the start again
    run(1.9);
    EXPECT_TRUE(music.isPlaying());

    music.setClip("long"); // default length; changing the clip stops the old one
    EXPECT_FALSE(music.isPlaying());
    music.play();
    // No length was set for "long", so the default has to fall between 59.9 and 60.1 seconds.
    run(59.9);
    EXPECT_TRUE(music.isPlaying());
    run(0.2);
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(HeadlessAudio, MusicRunsOnRealTimeWhileGameTimeIsStopped) {
    music.setClipLength("a", 1.0);
    music.setClip("a");
    music.play();
    world.time().timeScale = 0;
    run(1.1);
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(HeadlessAudio, JournalRecordsWhatPlayedWithGameTime) {
    run(0.5);
    effects.playOnce("Error");
    effects.playOnce("Error"); // overlapping plays are separate
    music.setClip("bgm1");
    music.play();
    run(0.5);
    music.stop();
    music.stop(); // not playing: nothing more to record
    effects.playOnce("ButtonClick");

    // Two effects, the music start, one stop and the last effect; the second stop() adds no entry.
    ASSERT_EQ(journal.events().size(), 5u);
    EXPECT_NEAR(journal.events()[0].t, 0.5, 1e-9);
    EXPECT_EQ(journal.events()[0].clip, "Error");
    EXPECT_EQ(journal.events()[0].kind, "effect");
    EXPECT_EQ(journal.events()[2].kind, "music");
    EXPECT_EQ(journal.events()[3].kind, "stop");
    EXPECT_EQ(journal.events()[3].clip, "bgm1");

    const nlohmann::json j = journal.toJson();
    ASSERT_TRUE(j.is_array());
    // Two runs of half a second put the last effect at game time 1.0.
    EXPECT_NEAR(j[4]["t"].get<double>(), 1.0, 1e-9);
    EXPECT_EQ(j[4]["clip"], "ButtonClick");
    EXPECT_EQ(j[4]["kind"], "effect");
}

TEST_F(HeadlessAudio, VolumeStaysWithinZeroToOne) {
    const struct { float in, out; } cases[] = {{0.4f, 0.4f}, {-1.0f, 0.0f}, {3.0f, 1.0f}};
    for (const auto& c : cases) {
        music.setVolume(c.in);
        EXPECT_FLOAT_EQ(music.volume(), c.out);
    }
}

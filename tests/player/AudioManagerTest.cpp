// Effects by name under the sound switch, and the shuffled endless music with its fades,
// on the headless outputs.
#include "player/AudioManager.h"

#include "flow/GameSound.h"
#include "platform/core/World.h"
#include "platform/services/HeadlessDevice.h"
#include "platform/services/HeadlessEffectsOutput.h"
#include "platform/services/HeadlessMusicOutput.h"
#include "platform/services/Random.h"
#include "platform/services/Services.h"
#include "platform/services/SoundJournal.h"
#include "player/SoundSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace glyph;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr std::uint64_t kSeed = 42;

struct Switches : SoundSettings {
    bool sound = true;
    bool music = true;
    bool IsSound() const override { return sound; }
    bool IsMusic() const override { return music; }
};

// Runs a hook every frame, before the audio manager when made first.
struct Hook : Component {
    std::function<void()> update;
    void onUpdate() override {
        if (update) {
            update();
        }
    }
};

class Audio : public ::testing::Test {
protected:
    Audio() {
        world.log().setSink(nullptr);
        Services& s = world.services();
        s.effects = &effects;
        s.music = &music;
        s.device = &device;
        device.seedRandom(kSeed);
        music.setVolume(0);
    }

    AudioManager* make(std::vector<std::string> tracks = {"A", "B"}) {
        audio = world.createNode("AudioManager")->addComponent<AudioManager>();
        audio->sounds = {"Error", "ButtonClick", "Object Set Down1", "error"};
        audio->bgm = std::move(tracks);
        audio->setSettings(&switches);
        return audio;
    }
    void run(double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            world.frame(kFrame);
        }
    }
    std::vector<std::string> played(const char* kind) const {
        std::vector<std::string> out;
        for (const SoundEvent& e : journal.events()) {
            if (e.kind == kind) {
                out.push_back(e.clip);
            }
        }
        return out;
    }

    World world;
    SoundJournal journal;
    HeadlessEffectsOutput effects{world.time(), journal};
    HeadlessMusicOutput music{world.time(), journal};
    HeadlessDevice device{world.time()};
    Switches switches;
    AudioManager* audio = nullptr;
};

// --- effects ---

TEST_F(Audio, EffectsMatchNamesWithoutRegardToCaseAndOverlap) {
    make();
    const struct {
        const char* asked;
        const char* plays;
    } cases[] = {
        {"error", "Error"}, // the first match in list order, not the exact-case one
        {"ERROR", "Error"},
        {"buttonclick", "ButtonClick"},
        {"object set DOWN1", "Object Set Down1"},
    };
    for (const auto& c : cases) {
        journal.clear();
        audio->Play(c.asked);
        EXPECT_EQ(played("effect"), std::vector<std::string>{c.plays}) << c.asked;
    }
    journal.clear();
    audio->Play("Error");
    audio->Play("Error"); // a second one does not cut the first
    EXPECT_EQ(played("effect"), (std::vector<std::string>{"Error", "Error"}));
    EXPECT_TRUE(world.log().lines().empty());
}

TEST_F(Audio, AMissingNameWarnsAsTheCallerWroteIt) {
    make();
    audio->Play("Object  Set Down1"); // near, but not the name
    audio->Play("Ding");
    EXPECT_TRUE(played("effect").empty());
    ASSERT_EQ(world.log().lines().size(), 2u);
    EXPECT_EQ(world.log().lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(world.log().lines()[0].text, "Sound: Object  Set Down1 not found!");
    EXPECT_EQ(world.log().lines()[1].text, "Sound: Ding not found!");
}

TEST_F(Audio, SoundSwitchedOffPlaysAndLogsNothingUntilOnAgain) {
    make();
    switches.sound = false;
    audio->Play("Error");
    audio->Play("Ding");
    EXPECT_TRUE(played("effect").empty());
    EXPECT_TRUE(world.log().lines().empty());

    switches.sound = true; // read at every call
    audio->Play("Error");
    EXPECT_EQ(played("effect"), std::vector<std::string>{"Error"});

    // No player record: effects play whatever the switches would say.
    switches.sound = false;
    audio->setSettings(nullptr);
    audio->Play("error");
    EXPECT_EQ(played("effect"), (std::vector<std::string>{"Error", "Error"}));
}

TEST_F(Audio, TheGamesSoundsGoThroughTheManagerOfTheirWorld) {
    PlayGameSound(world, "error"); // no manager yet: straight to the output, name as given
    EXPECT_EQ(played("effect"), std::vector<std::string>{"error"});

    make();
    ASSERT_EQ(AudioManager::Instance, audio);
    journal.clear();
    PlayGameSound(world, "error");
    PlayGameSound(world, "Ding");
    switches.sound = false;
    PlayGameSound(world, "Error");
    EXPECT_EQ(played("effect"), std::vector<std::string>{"Error"});
    ASSERT_EQ(world.log().lines().size(), 1u);
    EXPECT_EQ(world.log().lines()[0].text, "Sound: Ding not found!");

    // Another world's game does not reach this world's manager.
    World other;
    SoundJournal otherJournal;
    HeadlessEffectsOutput otherEffects{other.time(), otherJournal};
    other.services().effects = &otherEffects;
    PlayGameSound(other, "Error");
    ASSERT_EQ(otherJournal.events().size(), 1u);
}

// --- the one instance ---

TEST_F(Audio, ASecondManagerDestroysItselfAndTheFirstStays) {
    make();
    Node* second = world.createNode("AudioManager2");
    second->addComponent<AudioManager>();
    EXPECT_EQ(AudioManager::Instance, audio);
    run(kFrame);
    EXPECT_EQ(world.find("AudioManager2"), nullptr);
    EXPECT_EQ(AudioManager::Instance, audio);

    world.destroy(&audio->node());
    run(kFrame);
    EXPECT_EQ(AudioManager::Instance, nullptr); // never left dangling
}

// --- music ---

TEST_F(Audio, FirstFrameChoosesATrackAndFadesItInOnRealTime) {
    make({"A", "B", "C"});
    world.time().timeScale = 0; // the game's time stands still; the fade does not
    run(kFrame);
    Random same(kSeed);
    const int first = same.randomInt(0, 3);
    EXPECT_EQ(audio->curBgmIndex, first);
    EXPECT_EQ(music.clip(), audio->bgm[static_cast<std::size_t>(first)]);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(audio->isPlayBgm);
    run(0.15);
    EXPECT_GT(music.volume(), 0.2f);
    EXPECT_LT(music.volume(), 1.0f);
    run(0.15);
    EXPECT_FLOAT_EQ(music.volume(), 1.0f);
    EXPECT_EQ(played("music").size(), 1u);
}

TEST_F(Audio, FirstFrameLeavesTheMusicOffWhenSwitchedOffOrWithoutARecord) {
    const struct {
        const char* name;
        bool record;
        bool musicOn;
    } cases[] = {{"switched off", true, false}, {"no record", false, true}};
    for (const auto& c : cases) {
        World w;
        SoundJournal j;
        HeadlessMusicOutput m{w.time(), j};
        w.services().music = &m;
        Switches s;
        s.music = c.musicOn;
        auto* a = w.createNode("AudioManager")->addComponent<AudioManager>();
        a->bgm = {"A", "B"};
        a->setSettings(c.record ? &s : nullptr);
        w.frame(kFrame);
        EXPECT_TRUE(m.clip() == "A" || m.clip() == "B") << c.name; // chosen, not started
        EXPECT_FALSE(m.isPlaying()) << c.name;
        EXPECT_FALSE(a->isPlayBgm) << c.name;
    }
    EXPECT_EQ(AudioManager::Instance, nullptr);
}

TEST_F(Audio, MusicOnWhileItsSwitchIsOffOrWithoutTracksDoesNothing) {
    switches.music = false;
    make();
    run(kFrame);
    audio->PlayBgMusic(true);
    run(0.5);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(audio->isPlayBgm);

    switches.music = true;
    audio->bgm.clear(); // nothing to play: stays silent rather than failing
    audio->PlayBgMusic(true);
    run(0.5);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(audio->isPlayBgm);
}

// The next track, at each end: up to five draws for another one than the one that ended.
// The same seed gives the same draws, so the run is checked against the rule itself.
TEST_F(Audio, MusicRunsOnEndlesslyShuffledWithFiveDrawsForAnotherTrack) {
    const struct {
        const char* name;
        std::vector<std::string> tracks;
    } cases[] = {{"one track", {"A"}}, {"two tracks", {"A", "B"}}, {"three", {"A", "B", "C"}}};
    for (const auto& c : cases) {
        World w;
        SoundJournal j;
        HeadlessMusicOutput m{w.time(), j};
        HeadlessDevice d{w.time()};
        d.seedRandom(kSeed);
        w.services().music = &m;
        w.services().device = &d;
        for (const std::string& t : c.tracks) {
            m.setClipLength(t, 0.5);
        }
        auto* a = w.createNode("AudioManager")->addComponent<AudioManager>();
        a->bgm = c.tracks;
        constexpr int kEnds = 300;
        const int frames = static_cast<int>((kEnds + 0.5) * 0.5 * 60);
        for (int i = 0; i < frames; ++i) {
            w.frame(kFrame);
            EXPECT_TRUE(m.isPlaying()) << c.name << " frame " << i; // never a silent frame
        }

        const int n = static_cast<int>(c.tracks.size());
        Random same(kSeed);
        int cur = same.randomInt(0, n);
        std::vector<std::string> expected{c.tracks[static_cast<std::size_t>(cur)]};
        int repeats = 0;
        for (int end = 0; end < kEnds; ++end) {
            int next = cur;
            for (int draw = 0; draw < 5; ++draw) {
                next = same.randomInt(0, n);
                if (next != cur) {
                    break;
                }
            }
            repeats += next == cur;
            cur = next;
            expected.push_back(c.tracks[static_cast<std::size_t>(cur)]);
        }
        std::vector<std::string> got;
        for (const SoundEvent& e : j.events()) {
            if (e.kind == "music") {
                got.push_back(e.clip);
            }
        }
        EXPECT_EQ(got, expected) << c.name;
        if (n == 2) {
            // About one end in 32 repeats; the run must have met that case.
            EXPECT_GT(repeats, 0);
            EXPECT_LT(repeats, kEnds / 8);
        }
        EXPECT_FLOAT_EQ(m.volume(), 1.0f) << c.name; // a new track keeps the fade's volume
    }
}

TEST_F(Audio, MusicOffFadesOutOnRealTimeThenStopsForGood) {
    make();
    run(0.5);
    ASSERT_FLOAT_EQ(music.volume(), 1.0f);
    world.time().timeScale = 0;
    audio->PlayBgMusic(false);
    EXPECT_FALSE(audio->isPlayBgm); // at once, not when the fade ends
    run(0.15);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_GT(music.volume(), 0.0f);
    EXPECT_LT(music.volume(), 0.8f);
    run(0.2);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FLOAT_EQ(music.volume(), 0.0f);
    run(70); // longer than any track: nothing follows
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(played("music").size(), 1u);

    audio->PlayBgMusic(true); // back on: the current track from its start, fading in
    run(0.35);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FLOAT_EQ(music.volume(), 1.0f);
    EXPECT_EQ(played("music").size(), 2u);
}

// Switch flips within a fade: the last request wins, and a track that is fading out
// fades back in where it is.
TEST_F(Audio, SwitchFlipsWithinAFadeEndAsTheLastOneAsked) {
    const struct {
        const char* name;
        std::vector<std::pair<double, bool>> calls; // seconds after the first, on / off
        bool playing;
        double stopsAfter; // seconds after the first call; 0 when still playing
    } cases[] = {
        {"off then on", {{0, false}, {0.1, true}}, true, 0},
        {"off, on, off", {{0, false}, {0.1, true}, {0.2, false}}, false, 0.5},
        {"off twice: the second fade starts over", {{0, false}, {0.2, false}}, false, 0.5},
        {"on while on", {{0, true}}, true, 0},
    };
    for (const auto& c : cases) {
        World w;
        SoundJournal j;
        HeadlessMusicOutput m{w.time(), j};
        w.services().music = &m;
        auto* a = w.createNode("AudioManager")->addComponent<AudioManager>();
        a->bgm = {"A"};
        for (int i = 0; i < 60; ++i) {
            w.frame(kFrame);
        }
        ASSERT_TRUE(m.isPlaying());
        double at = 0;
        auto advance = [&](double to) {
            for (; at + 1e-9 < to; at += kFrame) {
                w.frame(kFrame);
            }
        };
        for (const auto& [t, on] : c.calls) {
            advance(t);
            a->PlayBgMusic(on);
        }
        if (c.stopsAfter > 0) {
            advance(c.stopsAfter - 0.05);
            EXPECT_TRUE(m.isPlaying()) << c.name;
        }
        advance(1.0);
        EXPECT_EQ(m.isPlaying(), c.playing) << c.name;
        EXPECT_EQ(a->isPlayBgm, c.playing) << c.name;
        EXPECT_FLOAT_EQ(m.volume(), c.playing ? 1.0f : 0.0f) << c.name;
        advance(3.0);
        EXPECT_EQ(m.isPlaying(), c.playing) << c.name;
        int starts = 0;
        for (const SoundEvent& e : j.events()) {
            starts += e.kind == "music";
        }
        EXPECT_EQ(starts, 1) << c.name; // turned round, never restarted
    }
}

// Music switched off in the frame its track ended, before the manager's turn: the next
// track must not start.
TEST_F(Audio, MusicOffAsATrackEndsStartsNoNextTrack) {
    Hook* hook = world.createNode("Settings")->addComponent<Hook>();
    make({"A", "B"});
    music.setClipLength("A", 0.5);
    music.setClipLength("B", 0.5);
    bool armed = false;
    bool fired = false;
    hook->update = [&] {
        if (armed && !fired && !music.isPlaying()) {
            fired = true;
            audio->PlayBgMusic(false);
        }
    };
    run(0.25);
    ASSERT_TRUE(music.isPlaying());
    armed = true;
    run(1.0);
    ASSERT_TRUE(fired);
    EXPECT_FALSE(audio->isPlayBgm);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(played("music").size(), 1u);
}

} // namespace

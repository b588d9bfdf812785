#pragma once

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"
#include "player/BestRecord.h"
#include "player/DailyRecord.h"
#include "player/LettersMade.h"
#include "player/PlayerSettings.h"
#include "player/SoundSettings.h"
#include "player/StarRecord.h"
#include "player/UserData.h"

#include <cstddef>

namespace glyph {

// Owns the one player record for the whole run: loads it at creation from the store key
// "UserData" and writes it back on pause and on quit. Everyone else changes `userData` in
// place; nobody else loads or saves it.
class UserModel : public Component, public SoundSettings, public SingleInstance<UserModel> {
public:
    // The store key of the record, and the key a stored text that was no record is kept
    // under so that nothing the player had is thrown away.
    static constexpr const char* kKey = "UserData";
    static constexpr const char* kDamagedKey = "UserData.damaged";
    // The store key of the bests, saved with the record.
    static constexpr const char* kBestKey = "Best";
    // The store key of the stars, saved with the bests.
    static constexpr const char* kStarsKey = "Stars";
    // The store key of the letters delivered, saved with the bests.
    static constexpr const char* kLettersKey = "LettersMade";
    // The store key of the display and feel settings, saved with the record.
    static constexpr const char* kSettingsKey = "Settings";
    // The store keys of the daily puzzle's best and streak, saved with the record.
    static constexpr const char* kDailyBestKey = "DailyBest";
    static constexpr const char* kDailyStreakKey = "DailyStreak";
    // The longest stored record or bests that is parsed. The record is about 200 bytes (two
    // per level in its list), the bests at most 14 per level; 64 KiB is room for hundreds of
    // times that, and a text of nested brackets this long parses in a few megabytes.
    static constexpr std::size_t kMaxStoredBytes = 64 * 1024;

    // The live record (one from construction on; loading may replace its contents).
    UserData userData;
    // The live record of that world's owner; null while it has none.
    static UserData* recordIn(const World& world) {
        UserModel* model = instanceIn(world);
        return model ? &model->userData : nullptr;
    }
    // Fewest buildings placed per won level.
    BestRecord best;

    // Keeps `placed` as the level's best when there is none or it is fewer. True when it
    // became the best. Saved with the record.
    bool RecordBest(int level, int placed);
    // The level's best; 0 when it has none.
    int BestOf(int level) const;
    // The most stars won per level, and what a later version stored beside them.
    StarRecord stars;
    // Keeps `earned` (1 to 3) as the level's stars when it has fewer. True when they rose.
    // Saved with the record.
    bool RecordStars(int level, int earned);
    // The level's stars; 0 when it has none.
    int StarsOf(int level) const;
    // Every letter delivered to a result building, for the book of letters.
    LettersMade lettersMade;
    // Keeps `letter` as made. True when it is new. Saved with the record.
    bool RecordLetter(int letter);
    // Text size, reduced motion, vibration. Kept when the progress starts over.
    PlayerSettings settings;
    // Hands the text size and the motion switch to the world's presentation; run after
    // loading and after every change.
    void ApplySettings();
    // The settings of that world's owner; null while it has none.
    static PlayerSettings* settingsIn(const World& world) {
        UserModel* model = instanceIn(world);
        return model ? &model->settings : nullptr;
    }
    // The daily puzzle's best and the days won in a row. Neither is part of the level
    // progress: a daily won leaves the record's levels as they were.
    DailyBest dailyBest;
    DailyStreak dailyStreak;
    // No record was stored when this run began: the player's very first session.
    bool isFirstSession = false;

    void onCreate() override;
    void onDestroy() override;
    void onAppPause(bool paused) override;
    void onAppQuit() override;

    // Writes the record under "UserData", the bests under "Best", the stars under "Stars", the
    // letters made under "LettersMade" (the daily's under "DailyBest" and "DailyStreak") and
    // commits it in one store transaction, so an interrupted save leaves the old record or the new
    // one. Run on pause and quit; also for the screen manager's quit event and right after a level
    // is won. False when the record did not reach durable storage (the store said why) or there is
    // no store.
    bool SaveData();
    // Starts the player over: the record becomes a new player's (Init) in place, so every
    // holder of `userData` sees it, the bests, stars and letters made are cleared, and both are
    // saved at once. False when the save failed.
    bool ResetData();

    // The record's sound switches, as the audio manager reads them.
    bool IsSound() const override { return userData.IsSound; }
    bool IsMusic() const override { return userData.IsMusic; }

private:
    void LoadData();
    void LoadBest();
    void LoadStars();
    void LoadLetters();
    void LoadSettings();
    void LoadDaily();

    // The stored bests could not be read: they stay in the store until there is a best to
    // write over them, so a save never deletes what the player may still have.
    bool keepStoredBest_ = false;
    bool keepStoredStars_ = false;       // the same for the stars
    bool keepStoredLetters_ = false;     // and for the letters made
    bool keepStoredDailyBest_ = false;   // and for the daily's best
    bool keepStoredDailyStreak_ = false; // and its streak
};

} // namespace glyph

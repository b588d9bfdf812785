#include "player/UserModel.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Services.h"
#include "rules/tables/Config.h"

#include <cstddef>
#include <string>

namespace glyph {

namespace {

// Why the text stored under `key` cannot be read by `read` (which fills the record as it
// goes); empty when it reads or there is none.
template <class Read> std::string damaged(const KeyValueStore* store, const char* key, Read read) {
    if (!store || !store->hasKey(key)) {
        return {};
    }
    const std::string text = store->getString(key, "");
    return text.size() > UserModel::kMaxStoredBytes
               ? "too long: " + std::to_string(text.size()) + " bytes, over " +
                     std::to_string(UserModel::kMaxStoredBytes)
               : read(text);
}

// One of the records kept beside the player's: written while it holds something; without
// anything its key goes, unless the text stored there could not be read (`keep`) and so may
// still be the player's.
template <class Record, class Writer>
void saveKept(KeyValueStore& store, const char* key, const Record& record, bool keep,
              Writer write) {
    if (!record.empty()) {
        store.setString(key, write(record));
    } else if (!keep && store.hasKey(key)) {
        store.deleteKey(key);
    }
}

// Reads one of the daily's records from `key` into `out`. A damaged text is one error line
// and reads as empty; `keep` then says to leave it in the store until there is a value to
// write over it.
template <class Record, class Reader>
void loadDailyRecord(World& world, const char* key, const char* what, Reader read, Record& out,
                     bool& keep) {
    out = {};
    const std::string why = damaged(world.services().store, key,
                                    [&](const std::string& text) { return read(text, out); });
    keep = !why.empty();
    if (keep) {
        world.log().error(std::string(key) + ": the stored " + what + " is damaged (" + why +
                          "); the game starts with none and leaves the stored text until there "
                          "is a new one to save");
    }
}

} // namespace

void UserModel::onCreate() {
    if (!claimInstance()) {
        return; // the first owner stays; its record is untouched
    }
    LoadData();
    LoadBest();
    LoadStars();
    LoadLetters();
    LoadSettings();
    LoadDaily();
}

void UserModel::onDestroy() {
    releaseInstance();
}

void UserModel::onAppPause(bool paused) {
    if (paused && isInstance()) {
        SaveData();
    }
}

void UserModel::onAppQuit() {
    if (isInstance()) {
        SaveData();
    }
}

void UserModel::LoadData() {
    KeyValueStore* store = world().services().store;
    const std::string text = store ? store->getString(kKey, "") : std::string();
    isFirstSession = text.empty();
    if (text.empty()) {
        userData.Init();
        return;
    }
    userData = UserData();
    // Measured before it is parsed: a text of junk this long is no record.
    const std::string why = text.size() > kMaxStoredBytes
                                ? "too long: " + std::to_string(text.size()) + " bytes, over " +
                                      std::to_string(kMaxStoredBytes)
                                : readUserData(text, userData);
    if (!why.empty()) {
        // Kept aside, not overwritten by the next save: the player's progress may still be
        // read out of it.
        store->setString(kDamagedKey, text);
        store->save();
        world().log().error("UserData: the stored record is damaged (" + why +
                            "); it is kept under \"" + kDamagedKey +
                            "\" and the game starts from a new record");
        userData.Init();
        return;
    }
    while (userData.levelCompleted.size() < static_cast<std::size_t>(Config::totalLevel)) {
        userData.levelCompleted.push_back(0);
    }
}

void UserModel::LoadBest() {
    best.clear();
    const std::string why =
        damaged(world().services().store, kBestKey, [this](const std::string& t) {
            return readBestRecord(t, Config::totalLevel, best);
        });
    // The bests only decorate the record; the record itself is read apart and kept.
    keepStoredBest_ = !why.empty();
    if (keepStoredBest_) {
        world().log().error(std::string(kBestKey) + ": the stored bests are damaged (" + why +
                            "); the game starts with no bests and leaves the stored text until "
                            "there is a best to save");
    }
}

void UserModel::LoadStars() {
    stars.clear();
    const std::string why =
        damaged(world().services().store, kStarsKey, [this](const std::string& t) {
            return readStarRecord(t, Config::totalLevel, stars);
        });
    keepStoredStars_ = !why.empty();
    if (keepStoredStars_) {
        world().log().error(std::string(kStarsKey) + ": the stored stars are damaged (" + why +
                            "); the game starts with no stars and leaves the stored text until "
                            "there are stars to save");
    }
}

void UserModel::LoadLetters() {
    lettersMade.clear();
    const std::string why =
        damaged(world().services().store, kLettersKey,
                [this](const std::string& t) { return readLettersMade(t, lettersMade); });
    keepStoredLetters_ = !why.empty();
    if (keepStoredLetters_) {
        world().log().error(std::string(kLettersKey) + ": the stored letters are damaged (" + why +
                            "); the book starts empty and leaves the stored text until there is "
                            "a letter to save");
    }
}

bool UserModel::RecordLetter(int letter) {
    if (letter < 1 || letter > kLargestStoredLetter) {
        return false;
    }
    return lettersMade.insert(letter).second;
}

void UserModel::LoadSettings() {
    KeyValueStore* store = world().services().store;
    settings = PlayerSettings();
    if (store && store->hasKey(kSettingsKey)) {
        const std::string text = store->getString(kSettingsKey, "");
        const std::string why = text.size() > kMaxStoredBytes
                                    ? "too long: " + std::to_string(text.size()) + " bytes"
                                    : readPlayerSettings(text, settings);
        if (!why.empty()) {
            world().log().error(std::string(kSettingsKey) + ": the stored settings are damaged (" +
                                why + "); the game uses the default ones");
        }
    }
    ApplySettings();
}

void UserModel::ApplySettings() {
    Presentation& shown = world().presentation();
    shown.textScale = settings.textScale();
    shown.reducedMotion = settings.ReducedMotion;
}

void UserModel::LoadDaily() {
    loadDailyRecord(world(), kDailyBestKey, "daily best", readDailyBest, dailyBest,
                    keepStoredDailyBest_);
    loadDailyRecord(world(), kDailyStreakKey, "daily streak", readDailyStreak, dailyStreak,
                    keepStoredDailyStreak_);
}

bool UserModel::RecordBest(int level, int placed) {
    if (level < 0 || level >= Config::totalLevel || placed < 1) {
        return false;
    }
    // Inserts only when the level has no best. A first 5 is stored and returns true, a later 5 or
    // 7 returns false, and a 4 replaces it.
    auto [it, added] = best.try_emplace(level, placed);
    if (!added && placed >= it->second) {
        return false;
    }
    it->second = placed;
    return true;
}

int UserModel::BestOf(int level) const {
    const auto it = best.find(level);
    return it == best.end() ? 0 : it->second;
}

bool UserModel::RecordStars(int level, int earned) {
    if (level < 0 || level >= Config::totalLevel || earned < 1 || earned > kMostStars) {
        return false;
    }
    int& held = stars.stars[level];
    if (earned <= held) {
        return false;
    }
    held = earned;
    return true;
}

int UserModel::StarsOf(int level) const {
    const auto it = stars.stars.find(level);
    return it == stars.stars.end() ? 0 : it->second;
}

bool UserModel::SaveData() {
    KeyValueStore* store = world().services().store;
    if (!store || !isInstance()) {
        return false;
    }
    store->setString(kKey, userDataText(userData));
    // No key until there is a best, so a store of a player without one holds the record alone.
    saveKept(*store, kBestKey, best, keepStoredBest_, bestRecordText);
    saveKept(*store, kStarsKey, stars, keepStoredStars_, starRecordText);
    saveKept(*store, kLettersKey, lettersMade, keepStoredLetters_, lettersMadeText);
    // No key while the settings are a new player's, so an older store stays as it was.
    const PlayerSettings defaults;
    if (store->hasKey(kSettingsKey) || !settings.kept.empty() ||
        settings.TextSize != defaults.TextSize ||
        settings.ReducedMotion != defaults.ReducedMotion ||
        settings.Vibration != defaults.Vibration) {
        store->setString(kSettingsKey, playerSettingsText(settings));
    }
    saveKept(*store, kDailyBestKey, dailyBest, keepStoredDailyBest_, dailyBestText);
    saveKept(*store, kDailyStreakKey, dailyStreak, keepStoredDailyStreak_, dailyStreakText);
    return store->save();
}

bool UserModel::ResetData() {
    userData.Init();
    best.clear();
    keepStoredBest_ = false;
    stars.clear();
    keepStoredStars_ = false;
    lettersMade.clear();
    keepStoredLetters_ = false;
    dailyBest = {};
    keepStoredDailyBest_ = false;
    dailyStreak = {};
    keepStoredDailyStreak_ = false;
    return SaveData();
}

} // namespace glyph

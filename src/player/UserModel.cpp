#include "player/UserModel.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Services.h"
#include "rules/tables/Config.h"

#include <cstddef>
#include <string>

namespace glyph {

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
    KeyValueStore* store = world().services().store;
    best.clear();
    keepStoredBest_ = false;
    if (!store || !store->hasKey(kBestKey)) {
        return;
    }
    const std::string text = store->getString(kBestKey, "");
    const std::string why = text.size() > kMaxStoredBytes
                                ? "too long: " + std::to_string(text.size()) + " bytes, over " +
                                      std::to_string(kMaxStoredBytes)
                                : readBestRecord(text, Config::totalLevel, best);
    if (!why.empty()) {
        // The bests only decorate the record; the record itself is read apart and kept.
        keepStoredBest_ = true;
        world().log().error(std::string(kBestKey) + ": the stored bests are damaged (" + why +
                            "); the game starts with no bests and leaves the stored text until "
                            "there is a best to save");
    }
}

void UserModel::LoadStars() {
    KeyValueStore* store = world().services().store;
    stars.clear();
    keepStoredStars_ = false;
    if (!store || !store->hasKey(kStarsKey)) {
        return;
    }
    const std::string text = store->getString(kStarsKey, "");
    const std::string why = text.size() > kMaxStoredBytes
                                ? "too long: " + std::to_string(text.size()) + " bytes, over " +
                                      std::to_string(kMaxStoredBytes)
                                : readStarRecord(text, Config::totalLevel, stars);
    if (!why.empty()) {
        keepStoredStars_ = true;
        world().log().error(std::string(kStarsKey) + ": the stored stars are damaged (" + why +
                            "); the game starts with no stars and leaves the stored text until "
                            "there are stars to save");
    }
}

void UserModel::LoadLetters() {
    KeyValueStore* store = world().services().store;
    lettersMade.clear();
    keepStoredLetters_ = false;
    if (!store || !store->hasKey(kLettersKey)) {
        return;
    }
    const std::string text = store->getString(kLettersKey, "");
    const std::string why = text.size() > kMaxStoredBytes
                                ? "too long: " + std::to_string(text.size()) + " bytes, over " +
                                      std::to_string(kMaxStoredBytes)
                                : readLettersMade(text, lettersMade);
    if (!why.empty()) {
        keepStoredLetters_ = true;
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

namespace {

// Reads one of the daily's records from `key` into `out`. A damaged text is one error line
// and reads as empty; `keep` then says to leave it in the store until there is a value to
// write over it.
template <class Record, class Reader>
void loadDailyRecord(World& world, const char* key, const char* what, Reader read, Record& out,
                     bool& keep) {
    KeyValueStore* store = world.services().store;
    out = {};
    keep = false;
    if (!store || !store->hasKey(key)) {
        return;
    }
    const std::string text = store->getString(key, "");
    const std::string why = text.size() > UserModel::kMaxStoredBytes
                                ? "too long: " + std::to_string(text.size()) + " bytes, over " +
                                      std::to_string(UserModel::kMaxStoredBytes)
                                : read(text, out);
    if (!why.empty()) {
        keep = true;
        world.log().error(std::string(key) + ": the stored " + what + " is damaged (" + why +
                          "); the game starts with none and leaves the stored text until there "
                          "is a new one to save");
    }
}

template <class Record, class Writer>
void saveDailyRecord(KeyValueStore& store, const char* key, const Record& record, bool keep,
                     Writer write) {
    if (!record.empty()) {
        store.setString(key, write(record));
    } else if (!keep && store.hasKey(key)) {
        store.deleteKey(key);
    }
}

} // namespace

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
    if (!best.empty()) {
        store->setString(kBestKey, bestRecordText(best));
    } else if (!keepStoredBest_ && store->hasKey(kBestKey)) {
        store->deleteKey(kBestKey);
    }
    if (!stars.empty()) {
        store->setString(kStarsKey, starRecordText(stars));
    } else if (!keepStoredStars_ && store->hasKey(kStarsKey)) {
        store->deleteKey(kStarsKey);
    }
    if (!lettersMade.empty()) {
        store->setString(kLettersKey, lettersMadeText(lettersMade));
    } else if (!keepStoredLetters_ && store->hasKey(kLettersKey)) {
        store->deleteKey(kLettersKey);
    }
    // No key while the settings are a new player's, so an older store stays as it was.
    const PlayerSettings defaults;
    if (store->hasKey(kSettingsKey) || !settings.kept.empty() ||
        settings.TextSize != defaults.TextSize ||
        settings.ReducedMotion != defaults.ReducedMotion ||
        settings.Vibration != defaults.Vibration) {
        store->setString(kSettingsKey, playerSettingsText(settings));
    }
    saveDailyRecord(*store, kDailyBestKey, dailyBest, keepStoredDailyBest_, dailyBestText);
    saveDailyRecord(*store, kDailyStreakKey, dailyStreak, keepStoredDailyStreak_, dailyStreakText);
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

#include "player/UserModel.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Services.h"
#include "rules/tables/Config.h"

#include <cstddef>
#include <string>

namespace glyph {

UserModel* UserModel::Instance = nullptr;

UserModel::~UserModel() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void UserModel::onCreate() {
    if (Instance && Instance != this) {
        // The first owner stays; its record is untouched.
        world().destroy(&node());
        return;
    }
    Instance = this;
    LoadData();
}

void UserModel::onDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void UserModel::onAppPause(bool paused) {
    if (paused && owner()) {
        SaveData();
    }
}

void UserModel::onAppQuit() {
    if (owner()) {
        SaveData();
    }
}

void UserModel::LoadData() {
    KeyValueStore* store = world().services().store;
    const std::string text = store ? store->getString(kKey, "") : std::string();
    if (text.empty()) {
        userData.Init();
        return;
    }
    userData = UserData();
    const std::string why = readUserData(text, userData);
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

bool UserModel::SaveData() {
    KeyValueStore* store = world().services().store;
    if (!store || !owner()) {
        return false;
    }
    store->setString(kKey, userDataText(userData));
    return store->save();
}

bool UserModel::ResetData() {
    userData.Init();
    return SaveData();
}

} // namespace glyph

/*
 * Adds the player's side of the headless dump: the record, the text language and the settings.
 * Each contributor looks up the live Instance when it runs, not when it is registered, so a
 * section turns null while its owner is absent.
 */
#include "scene/PlayerDump.h"

#include "platform/headless/HeadlessHooks.h"
#include "player/Texts.h"
#include "player/UserModel.h"

namespace glyph {

nlohmann::json userDataDump() {
    if (!UserModel::Instance) {
        return nullptr;
    }
    // Through the stored text, so the scale shows as it is saved (1.1, not 1.100000023...).
    return nlohmann::json::parse(userDataText(UserModel::Instance->userData));
}

void registerPlayerHooks(HeadlessHooks& hooks) {
    hooks.dump.add("userData", [](nlohmann::json& out) { out = userDataDump(); });
    hooks.dump.add("texts", [](nlohmann::json& out) {
        out = Texts::Instance ? nlohmann::json{{"language", Texts::Instance->language()}}
                              : nlohmann::json(nullptr);
    });
    // Parsed back from the settings' text, as userDataDump does with the record.
    hooks.dump.add("settings", [](nlohmann::json& out) {
        out = UserModel::Instance
                  ? nlohmann::json::parse(playerSettingsText(UserModel::Instance->settings))
                  : nlohmann::json(nullptr);
    });
}

} // namespace glyph

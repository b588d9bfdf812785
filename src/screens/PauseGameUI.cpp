/*
 * Runs the settings dialog. Showing it fills the switches and labels from the live record and the
 * settings, then takes the back key; each press changes the stored value first and redraws from
 * it. The effects and music switches use the record fetched at opening, while text size, motion
 * and vibration go through the user model at each press. Whether it was opened during play decides
 * if going home ends the level and if progress can be reset.
 */
#include "screens/PauseGameUI.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/ui/StateSwitcher.h"
#include "platform/ui/TextLabel.h"
#include "player/AudioManager.h"
#include "player/Texts.h"
#include "player/UserData.h"
#include "player/UserModel.h"
#include "screens/CollapsibleRow.h"
#include "screens/UIManager.h"

#include <string>

namespace glyph {

namespace {

constexpr int kSettingVibrationMs = 40;

// A scene may leave out a switch; the stored value still changes without it.
void showSwitch(StateSwitcher* look, bool on) {
    if (look) {
        look->setState(on ? 1 : 0);
    }
}

} // namespace

void PauseGameUI::Show(UIManager* _uIManager, const DialogParameter& parameter) {
    GUIDialogBase::Show(_uIManager, parameter);
    // May be null: the two switches then keep their look, and OnSound and OnMusic do nothing.
    userData = UserModel::recordIn(world());
    isShowIngame = dialogValue<bool>(parameter, 0);
    if (BtnReset) {
        // During play the reset is not offered, and the panel closes up where it stood.
        if (auto* row = BtnReset->getComponent<CollapsibleRow>()) {
            row->setCollapsed(isShowIngame);
        } else {
            BtnReset->setActive(!isShowIngame);
        }
    }
    if (userData) {
        showSwitch(sound, userData->IsSound);
        showSwitch(music, userData->IsMusic);
    }
    showSettings();
    // Fired at every opening, outside play too, so a handler can't take it to mean that a level is
    // running.
    if (UIManager* ui = UIManager::instanceIn(world())) {
        ui->OnPauseGame.fire();
    }
    showLanguage();
    if (uIManager) {
        // Opened again while open (or while closing): the way back stays the first one,
        // or the back key would end up with this closed dialog.
        if (uIManager->currentUI != this) {
            backUI = uIManager->currentUI;
        }
        uIManager->currentUI = this;
    }
}

void PauseGameUI::OnSound() {
    if (!userData) {
        return;
    }
    // Only the record and the switch change here; unlike OnMusic, this makes no call to the audio
    // manager.
    userData->IsSound = !userData->IsSound;
    showSwitch(sound, userData->IsSound);
}

void PauseGameUI::OnMusic() {
    if (!userData) {
        return;
    }
    userData->IsMusic = !userData->IsMusic;
    showSwitch(music, userData->IsMusic);
    if (AudioManager* audio = AudioManager::instanceIn(world())) {
        audio->PlayBgMusic(userData->IsMusic);
    }
}

void PauseGameUI::OnLanguage() {
    Texts* texts = Texts::instanceIn(world());
    if (!texts) {
        return;
    }
    // The index wraps round: with three languages, the last (2) leads to (2 + 1) % 3 = 0. A
    // language not in the list leaves `at` at 3, which gives (3 + 1) % 3 = 1, the one after the
    // first, whose name showLanguage falls back to.
    std::size_t at = 0;
    while (at < kLanguages.size() && texts->language() != kLanguages[at].code) {
        ++at;
    }
    texts->choose(kLanguages[(at + 1) % kLanguages.size()].code);
    showLanguage();
}

void PauseGameUI::showLanguage() {
    if (versionText) {
        const Device* device = world().services().device;
        versionText->text = fillIn(text(world(), "ver {version}"),
                                   {{"version", device ? device->appVersion() : std::string()}});
    }
    const Texts* texts = Texts::instanceIn(world());
    if (!languageText) {
        return;
    }
    // Stands when there is no Texts or its language is not in the list.
    languageText->text = kLanguages.front().name;
    for (const Language& l : kLanguages) {
        if (texts && texts->language() == l.code) {
            languageText->text = l.name;
        }
    }
}

void PauseGameUI::showSettings() {
    const PlayerSettings* settings = UserModel::settingsIn(world());
    if (!settings) {
        return;
    }
    if (textSizeText) {
        textSizeText->text = std::to_string(settings->TextSize) + " %";
    }
    showSwitch(reducedMotion, settings->ReducedMotion);
    showSwitch(vibration, settings->Vibration);
}

void PauseGameUI::OnTextSize() {
    if (UserModel* model = UserModel::instanceIn(world())) {
        // The change comes first because neither call below takes a value: showSettings reads the
        // settings again.
        model->settings.TextSize = model->settings.nextTextSize();
        model->ApplySettings();
        showSettings();
    }
}

void PauseGameUI::OnReducedMotion() {
    if (UserModel* model = UserModel::instanceIn(world())) {
        model->settings.ReducedMotion = !model->settings.ReducedMotion;
        model->ApplySettings();
        showSettings();
    }
}

void PauseGameUI::OnVibration() {
    if (UserModel* model = UserModel::instanceIn(world())) {
        model->settings.Vibration = !model->settings.Vibration;
        showSettings();
        // Tests the value just flipped, so switching vibration off stays still.
        if (Device* device = world().services().device; device && model->settings.Vibration) {
            device->vibrate(kSettingVibrationMs, 0.6f); // so the player feels what they chose
        }
    }
}

void PauseGameUI::OnToU() {
    if (Device* device = world().services().device; device && !privacyPolicyUrl.empty()) {
        device->openUrl(privacyPolicyUrl);
    }
}

void PauseGameUI::OnHome() {
    // Outside play there is no level to end, so this is a plain closing that gives the back key
    // back.
    if (!isShowIngame) {
        OnClose();
        return;
    }
    // Once: a second press (or the back key) meets the home screen, not this dialog.
    isShowIngame = false;
    if (uIManager) {
        uIManager->OnEndGame.fire();
        uIManager->ShowHomeUI();
    }
    Hide();
}

void PauseGameUI::OnClose() {
    // Given back only while this dialog still holds it; a dialog that has taken the back key since
    // keeps it.
    if (uIManager && uIManager->currentUI == this) {
        uIManager->currentUI = backUI;
    }
    Hide();
}

// True also promises a non-null uIManager, which OnReset and ResetProgress then use without a
// check.
bool PauseGameUI::takesTaps() const {
    return uIManager && node().activeSelf() && !fadingOut();
}

void PauseGameUI::OnReset() {
    if (isShowIngame || !takesTaps()) {
        return;
    }
    UIManager* ui = uIManager;
    // Yes runs ResetProgress and then the second callback as well; No runs only the second. Both
    // hold this dialog's address, so it must outlive the question.
    ui->ShowPopupUI(
        "Announce", "Reset all progress?", [this] { ResetProgress(); },
        [this, ui] {
            // No: the back key comes back here. Yes has already handed it to home.
            if (takesTaps()) {
                ui->currentUI = this;
            }
        },
        true, true);
}

void PauseGameUI::ResetProgress() {
    // Checked again because the answer arrives only once the popup has closed, and this dialog may
    // have been closed in the meantime.
    if (isShowIngame || !takesTaps()) {
        return;
    }
    if (UserModel* model = UserModel::instanceIn(world())) {
        model->ResetData();
    }
    UIManager* ui = uIManager;
    Hide();
    // The dialog can be opened from the level list, which may still be showing and has to make way
    // for home too.
    if (GUIDialogBase* list = ui->levelUI; list && list->node().activeSelf()) {
        list->Hide();
    }
    ui->ShowHomeUI();
    // Set last, so home has the back key whatever the calls above left there. The popup's second
    // callback then finds this dialog closing and leaves it so.
    ui->currentUI = ui->homeUI;
}

} // namespace glyph

/*
 * Runs the home screen's buttons, daily line and decorative conveyors. Opening it takes the live
 * player record, makes this the current dialog and starts the conveyors, which stop again when it
 * hides. Starting a level clears the current dialog and hides the screen through the manager.
 */
#include "screens/HomeUI.h"

#include "map/LineBaseUI.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "player/UserData.h"
#include "player/UserModel.h"
#include "rules/tables/Config.h"
#include "screens/UIManager.h"

namespace glyph {

bool HomeUI::takesTaps() const {
    return uIManager && node().activeSelf() && !fadingOut();
}

void HomeUI::Show(UIManager* _uIManager, const DialogParameter& parameter) {
    GUIDialogBase::Show(_uIManager, parameter);
    userData = UserModel::recordIn(world());
    uIManager->currentUI = this;
    for (LineBaseUI* line : lineBaseUIs) {
        line->Init(uIManager->gameManagerHost);
    }
    refreshDaily();
}

void HomeUI::refreshDaily() {
    // A missing callback counts as an empty line, so the button is turned off as well.
    const std::string line = dailyLine ? dailyLine() : std::string();
    if (dailyStatus) {
        dailyStatus->text = line;
    }
    if (dailyButton) {
        dailyButton->setInteractable(!line.empty());
    }
}

void HomeUI::OnDaily() {
    if (!takesTaps() || !openDaily) {
        return;
    }
    UIManager* ui = uIManager;
    // False leaves the screen open and current.
    if (openDaily()) {
        ui->currentUI = nullptr;
        ui->HideHomeUI();
    }
}

void HomeUI::Hide(DialogCallback cb) {
    for (LineBaseUI* line : lineBaseUIs) {
        line->StopAnim();
    }
    GUIDialogBase::Hide(std::move(cb));
}

void HomeUI::OnPlay() {
    if (!takesTaps() || !userData) {
        return;
    }
    int level = userData->CurrentLevel;
    // A won level 7 leads to 8 while 8 is below totalLevel. Only one step is taken, so level 8 may
    // itself be won already.
    if (userData->isLevelDone(level)) {
        // After the last level play goes on with the first level after the tutorials.
        level = level + 1 < Config::totalLevel ? level + 1 : 4;
    }
    // Stored before OnStartGame fires, so its listeners find the new level in the record.
    userData->CurrentLevel = level;
    UIManager* ui = uIManager;
    ui->OnStartGame.fire();
    ui->currentUI = nullptr;
    ui->HideHomeUI();
}

void HomeUI::OnLevel() {
    if (takesTaps()) {
        uIManager->ShowLvUI();
    }
}

void HomeUI::OnSetting() {
    if (takesTaps()) {
        uIManager->ShowPauseGameUI(false);
    }
}

void HomeUI::OnBook() {
    if (takesTaps() && bookUI) {
        bookUI->Show(uIManager, {});
    }
}

void HomeUI::OnBack() {
    UIManager* ui = UIManager::instanceIn(world());
    // Needs no earlier Show, since the manager comes from the world.
    if (!ui || fadingOut()) {
        return;
    }
    ui->ShowPopupUI(
        "Announce", "Do you want to Quit game?", [ui] { ui->CallQuitGame(); },
        [ui, this] { ui->currentUI = this; }, true, true);
}

} // namespace glyph

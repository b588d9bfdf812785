/*
 * Opens dialogs by handing them the manager and a list of positional parameters, and turns the
 * start, the back key and quitting into dialog calls or events. Init takes one of two ways, the
 * start event or the home screen. A back press goes to currentUI or, when that is null, to
 * OnBackInPlay. Both quit paths meet in fireAppQuit, whose flag lets OnAppQuit fire once.
 */
#include "screens/UIManager.h"

#include "platform/core/Node.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "screens/KeyBindings.h"

#include <utility>

namespace glyph {

void UIManager::onCreate() {
    claimInstance();
}

void UIManager::onDestroy() {
    releaseInstance();
}

void UIManager::Init(GameManager* _gameManager) {
    gameManager = _gameManager;
    const bool firstPlay = isFirstPlay ? isFirstPlay() : true;
    if (firstPlay) {
        OnStartGame.fire();
    } else {
        ShowHomeUI();
    }
}

void UIManager::fireAppQuit() {
    if (appQuitFired_) {
        return;
    }
    // Set before firing, so a handler that itself asks to quit does not fire the event again.
    appQuitFired_ = true;
    OnAppQuit.fire();
}

void UIManager::CallQuitGame() {
    fireAppQuit();
    if (Device* device = world().services().device) {
        device->requestQuit();
    } else if (!world().quitRequested()) {
        world().quit();
    }
}

void UIManager::onAppQuit() {
    fireAppQuit();
}

void UIManager::onUpdate() {
    if (!actionPressed(world().input(), GameAction::Back)) {
        return;
    }
    // One place decides, so a back key that opens a dialog is not also the one that closes it.
    if (currentUI) {
        currentUI->OnBack();
    } else {
        OnBackInPlay.fire();
    }
}

void UIManager::show(GUIDialogBase* dialog, const DialogParameter& parameter) {
    if (dialog) {
        dialog->Show(this, parameter);
    }
}

void UIManager::ShowHomeUI() {
    show(homeUI, {});
}

void UIManager::HideHomeUI() {
    if (homeUI) {
        homeUI->Hide();
    }
}

void UIManager::ShowLvUI() {
    show(levelUI, {});
}

void UIManager::ShowPauseGameUI(bool isShowIngame) {
    show(pauseGameUI, {isShowIngame});
}

void UIManager::ShowPopupUI(std::string title, std::string mess, DialogCallback onYes,
                            DialogCallback onHide, bool isShowNoBtn, bool isCanClose) {
    // Without a popup neither callback is run, so a caller must not count on an answer.
    if (!popupUI) {
        return;
    }
    DialogParameter parameter;
    parameter.reserve(6);
    // Places 0 to 5 are title, message, yes callback, hide callback, no button and closable. They
    // travel without names, so the order must hold.
    parameter.emplace_back(std::move(title));
    parameter.emplace_back(std::move(mess));
    parameter.emplace_back(std::move(onYes));
    parameter.emplace_back(std::move(onHide));
    parameter.emplace_back(isShowNoBtn);
    parameter.emplace_back(isCanClose);
    popupUI->Show(this, parameter);
}

void UIManager::ShowTutorialUI(std::int32_t step) {
    show(tutorialUI, {step});
}

void UIManager::HideTutorialUI() {
    if (tutorialUI) {
        tutorialUI->Hide();
    }
}

} // namespace glyph

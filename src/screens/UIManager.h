#pragma once

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/World.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineScheduler.h"
#include "screens/GUIDialogBase.h"
#include "screens/ScreenEvent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace glyph {

class BuildingHost;
class GameManager;

// The screen manager: holds one of each dialog, opens and closes them, sends the back key
// to the dialog that has it, decides at start whether the player sees the home screen or
// goes straight into a level, and carries the game-wide events. It also lends its frame
// loop for delayed calls.
//
// A dialog that is not in the scene (its reference is null) opens and closes as nothing,
// without a word.
class UIManager : public Component, public SingleInstance<UIManager> {
public:
    // --- the dialogs (from the scene) ---
    GUIDialogBase* homeUI = nullptr;
    GUIDialogBase* levelUI = nullptr;
    GUIDialogBase* pauseGameUI = nullptr;
    GUIDialogBase* popupUI = nullptr;
    GUIDialogBase* tutorialUI = nullptr;
    // Gets the back key; null while a level is played.
    GUIDialogBase* currentUI = nullptr;
    // Set by Init; the manager never calls it: it starts and stops levels through the
    // events below, where the game manager has put its handlers before calling Init.
    GameManager* gameManager = nullptr;
    // The same game manager as the map's pieces see it (the scene sets it): the home
    // screen's conveyors take their tokens from it.
    BuildingHost* gameManagerHost = nullptr;

    ScreenEvent OnAppQuit;   // the app is about to quit
    ScreenEvent OnStartGame; // start the level UserData.CurrentLevel
    ScreenEvent OnEndGame;   // stop the running level
    ScreenEvent OnPauseGame; // the pause dialog has opened
    // The back key while no dialog has it (a level is played): the game opens its settings.
    ScreenEvent OnBackInPlay;

    // Whether the player record says this is the very first play. The player record
    // plugs itself in here; without it the manager takes a new record's answer (true).
    std::function<bool()> isFirstPlay;

    // Keeps the game manager; on the very first play fires OnStartGame and shows nothing,
    // otherwise opens the home screen.
    void Init(GameManager* _gameManager);
    // Fires OnAppQuit, then asks the device to quit. OnAppQuit fires once per run, also
    // when the app is quit another way (the window closed): that way ends here too.
    void CallQuitGame();

    // Runs `call` after one frame and then `time` seconds of game time, unless it tests
    // false (an empty function). The routine is the manager's and lives as long as it;
    // the callable sits in the routine's pooled frame, so warm calls allocate nothing.
    template <class F> RoutineHandle DelayCall(float time, F&& call) {
        return world().routines().start(
            this, delayRoutine<std::decay_t<F>>(static_cast<double>(time), std::forward<F>(call)));
    }

    // --- opening and closing ---
    void ShowHomeUI();
    void HideHomeUI();
    void ShowLvUI();
    void ShowPauseGameUI(bool isShowIngame);
    void ShowPopupUI(std::string title, std::string mess, DialogCallback onYes,
                     DialogCallback onHide, bool isShowNoBtn, bool isCanClose);
    void ShowTutorialUI(std::int32_t step);
    void HideTutorialUI();

    void onCreate() override;
    void onUpdate() override;
    void onAppQuit() override;
    void onDestroy() override;

private:
    template <class F> static Routine delayRoutine(double time, F call) {
        co_await WaitForFrame{};
        co_await WaitForSeconds(time);
        if constexpr (std::is_constructible_v<bool, F&>) {
            if (!static_cast<bool>(call)) {
                co_return;
            }
        }
        call();
    }

    void show(GUIDialogBase* dialog, const DialogParameter& parameter);
    void fireAppQuit();

    bool appQuitFired_ = false;
};

} // namespace glyph

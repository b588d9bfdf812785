#pragma once

#include "screens/GUIDialogBase.h"

#include <string>

namespace glyph {

class Node;
class StateSwitcher;
class TextLabel;
class UserData;

// The settings dialog: the effects and music switches, the version line, the privacy
// policy and a way home. It opens from the home screen, the level list and during play;
// the level is not stopped while it is open. Outside play it also offers to start the
// player's progress over.
class PauseGameUI : public GUIDialogBase {
public:
    StateSwitcher* sound = nullptr; // look 1 = on, 0 = off
    StateSwitcher* music = nullptr; // look 1 = on, 0 = off
    // The text size's button shows the size now ("125 %"); each press takes the next.
    TextLabel* textSizeText = nullptr;
    StateSwitcher* reducedMotion = nullptr; // look 1 = on, 0 = off
    StateSwitcher* vibration = nullptr;     // look 1 = on, 0 = off
    TextLabel* versionText = nullptr;
    TextLabel* languageText = nullptr; // the language's name, in its own words
    Node* BtnReset = nullptr;          // shown only outside play; a CollapsibleRow leaves no gap
    UserData* userData = nullptr;      // the live record, fetched at each opening
    bool isShowIngame = false;
    // Who had the back key before the dialog opened; given back on closing.
    GUIDialogBase* backUI = nullptr;
    // Where OnToU sends the browser; set by the scene.
    std::string privacyPolicyUrl;

    // parameter: [isShowIngame].
    void Show(UIManager* _uIManager, const DialogParameter& parameter) override;
    void OnBack() override { OnClose(); }

    void OnSound();
    void OnMusic();
    // The next language of the game's, shown at once and kept with the settings.
    void OnLanguage();
    void OnTextSize();
    void OnReducedMotion();
    void OnVibration();
    void OnToU();
    void OnHome();
    void OnClose();
    // Asks through the popup; Yes runs ResetProgress.
    void OnReset();
    // The record back to a new player's, saved, and the home screen. Only while the dialog
    // is open outside play, so a late second Yes does nothing.
    void ResetProgress();

    const char* className() const override { return "PauseGameUI"; }

private:
    // The language's name and the version line, in the language.
    void showLanguage();
    // Open and not on its way out.
    bool takesTaps() const;
    void showSettings();
};

} // namespace glyph

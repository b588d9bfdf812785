#pragma once

#include "screens/GUIDialogBase.h"

#include <functional>
#include <string>
#include <vector>

namespace glyph {

class Button;
class LineBaseUI;
class TextLabel;
class UserData;

// The returning player's first screen: play on from where they stopped, the level list,
// settings, and conveyors running for show. The back key asks before quitting.
class HomeUI : public GUIDialogBase {
public:
    HomeUI() { animTime = 0.3f; }

    // The live record, taken at each opening.
    UserData* userData = nullptr;
    // The decorative conveyors (scene), run while the screen is open.
    std::vector<LineBaseUI*> lineBaseUIs;
    // The daily puzzle's button and its line under the caption (scene). `openDaily` starts
    // today's puzzle (false when there is none); `dailyLine` is the line for today, empty
    // when there is no puzzle, which also turns the button off.
    Button* dailyButton = nullptr;
    TextLabel* dailyStatus = nullptr;
    std::function<bool()> openDaily;
    std::function<std::string()> dailyLine;

    void Show(UIManager* _uIManager, const DialogParameter& parameter) override;
    void Hide(DialogCallback cb = {}) override;
    void OnBack() override;

    // The play button: the level after a won current one, else the current one.
    void OnPlay();
    // The level-list button; this screen stays open underneath.
    void OnLevel();
    // The settings button.
    void OnSetting();
    // The book of letters (scene; may be absent), opened over this screen by `OnBook`.
    GUIDialogBase* bookUI = nullptr;
    void OnBook();
    // The daily puzzle's button: its level over this screen, which goes.
    void OnDaily();
    // Writes today's line under the daily's caption.
    void refreshDaily();

    const char* className() const override { return "HomeUI"; }

private:
    // Open and not on its way out: a second tap on play while the screen fades out would
    // start the level again.
    bool takesTaps() const;
};

} // namespace glyph

#pragma once

#include "screens/GUIDialogBase.h"

#include <vector>

namespace glyph {

class LineBaseUI;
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

    const char* className() const override { return "HomeUI"; }

private:
    // Open and not on its way out: a second tap on play while the screen fades out would
    // start the level again.
    bool takesTaps() const;
};

} // namespace glyph

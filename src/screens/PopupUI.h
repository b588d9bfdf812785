#pragma once

#include "screens/GUIDialogBase.h"

namespace glyph {

class Node;
class TextLabel;

// A yes/no question with the caller's callbacks. It never gives the back key back by
// itself: the caller's hide callback says who has it next.
class PopupUI : public GUIDialogBase {
public:
    TextLabel* titleText = nullptr;
    TextLabel* messText = nullptr;
    Node* BtnNo = nullptr;
    DialogCallback OnYesAction;  // may be empty
    DialogCallback OnHideAction; // may be empty; runs once the popup has closed
    bool isShowNoBtn = true;
    bool isCanClose = true;

    // parameter: [title, message, onYes, onHide, isShowNoBtn, isCanClose].
    void Show(UIManager* _uIManager, const DialogParameter& parameter) override;
    void OnBack() override { OnNo(); }

    void OnYes();
    void OnNo();

    // Yes or No has started closing it; until it opens again nothing more is answered.
    bool closing() const { return closing_; }

    const char* className() const override { return "PopupUI"; }

private:
    bool closing_ = false;
};

} // namespace glyph

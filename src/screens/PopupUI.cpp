/*
 * Asks one question and hands the answer to the caller's callbacks. Showing it unpacks the
 * parameter by position and takes the back key; an answer that closes it marks it as closing and
 * passes the callbacks to Hide.
 */
#include "screens/PopupUI.h"

#include "platform/core/Node.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/TextLabel.h"
#include "screens/UIManager.h"

#include <string>
#include <utility>

namespace glyph {

void PopupUI::Show(UIManager* _uIManager, const DialogParameter& parameter) {
    GUIDialogBase::Show(_uIManager, parameter);
    // Without this, a popup answered once would ignore every press when shown again.
    closing_ = false;
    if (titleText) {
        LocalizedText::set(*titleText, dialogValue<std::string>(parameter, 0));
    }
    if (messText) {
        LocalizedText::set(*messText, dialogValue<std::string>(parameter, 1));
    }
    OnYesAction = dialogValue<DialogCallback>(parameter, 2);
    OnHideAction = dialogValue<DialogCallback>(parameter, 3);
    isShowNoBtn = dialogValue<bool>(parameter, 4);
    isCanClose = dialogValue<bool>(parameter, 5);
    if (BtnNo) {
        BtnNo->setActive(isShowNoBtn);
    }
    if (uIManager) {
        uIManager->currentUI = this;
    }
}

void PopupUI::OnYes() {
    if (closing_) {
        return;
    }
    if (!isCanClose) {
        // A popup that can't close runs this at each press and never runs the hide callback; No
        // and the back key do nothing.
        if (OnYesAction) {
            OnYesAction();
        }
        return;
    }
    // The back key still reaches the popup while it fades out: one closing, one run of
    // the callbacks.
    closing_ = true;
    // The callbacks are copied because one of them may show this popup again, which overwrites the
    // members. Yes runs before hide, an order PauseGameUI::OnReset relies on.
    Hide([yes = OnYesAction, hide = OnHideAction] {
        if (yes) {
            yes();
        }
        if (hide) {
            hide();
        }
    });
}

void PopupUI::OnNo() {
    if (closing_ || !isCanClose) {
        return;
    }
    closing_ = true;
    Hide([hide = OnHideAction] {
        if (hide) {
            hide();
        }
    });
}

} // namespace glyph

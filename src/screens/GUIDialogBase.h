#pragma once

#include "platform/core/Component.h"
#include "platform/tween/TweenHandle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace glyph {

class FadeGroup;
class Node;
class UIManager;

using DialogCallback = std::function<void()>;
// One loosely typed value handed to a dialog as it opens; an empty callback stands for none.
using DialogValue = std::variant<std::string, DialogCallback, bool, std::int32_t>;
// What the opening operation of the screen manager hands to the dialog, in its order.
using DialogParameter = std::vector<DialogValue>;

// Entry `index` of `parameter` if it holds a T, else `fallback`.
template <class T>
T dialogValue(const DialogParameter& parameter, std::size_t index, T fallback = T{}) {
    if (index < parameter.size()) {
        if (const T* v = std::get_if<T>(&parameter[index])) {
            return *v;
        }
    }
    return fallback;
}

// A screen or dialog: switched on and off as a whole, fading in and out over its fade
// group and popping in with a short bounce of its scale node. Both animations run on real
// time, so a dialog opens and closes while the game's clock is stopped.
class GUIDialogBase : public Component {
public:
    FadeGroup* fadeNode = nullptr; // may be absent
    Node* scaleNote = nullptr;     // may be absent
    float animTime = 0.3f;         // seconds of the fade and of the bounce
    UIManager* uIManager = nullptr;

    // Switches the dialog on and starts the fade-in and the bounce; returns at once. A
    // fade-out still running is stopped first: it never switches off a dialog that has
    // just been opened again, and the callbacks waiting for that close are dropped.
    virtual void Show(UIManager* _uIManager, const DialogParameter& parameter);
    // Closes the dialog and runs `cb` once it is closed: at once (before switching off)
    // without a fade group, else after the fade-out has switched it off. Closing again
    // while the fade-out runs starts no second one: every callback runs when it ends.
    virtual void Hide(DialogCallback cb = {});
    // The back key while this dialog is the manager's currentUI.
    virtual void OnBack() {}
    // Once the opening animation has ended.
    virtual void OnDoneShow() {}

    // The dialog's class name, as the dump shows it; every dialog names itself.
    virtual const char* className() const { return "GUIDialogBase"; }

    bool fadingOut() const { return fadingOut_; }

    void onDestroy() override;

private:
    void finishHide();
    void stopAnimations();

    TweenHandle fade_;
    TweenHandle bounce_;
    bool fadingOut_ = false;
    std::vector<DialogCallback> pendingHide_;
};

} // namespace glyph

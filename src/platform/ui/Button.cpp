/*
 * Keeps a list of click listeners that may change while it is being run, and shows the button's
 * state as a tint on its target image. A click ends in invoke, which walks listeners_ while
 * additions wait in added_ and removals only mark entries; compact merges the two once the
 * outermost run ends.
 */
#include "platform/ui/Button.h"

#include "platform/core/World.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace glyph {

Button::ListenerId Button::addListener(Listener listener) {
    // Pushing to listeners_ during a run could reallocate it and move the function being executed.
    // An empty listener still gets an id but is never live, so it is neither called nor counted.
    const ListenerId id = nextId_++;
    (running_ > 0 ? added_ : listeners_).push_back({id, std::move(listener), false});
    return id;
}

bool Button::removeListener(ListenerId id) {
    for (auto* list : {&listeners_, &added_}) {
        for (Entry& e : *list) {
            if (e.id == id && e.live()) {
                if (running_ > 0) {
                    e.removed = true;
                    dirty_ = true;
                } else {
                    // Erasing invalidates the loop's iterators, so the return must follow at once.
                    list->erase(list->begin() + (&e - list->data()));
                }
                return true;
            }
        }
    }
    return false;
}

void Button::clearListeners() {
    if (running_ > 0) {
        for (auto* list : {&listeners_, &added_}) {
            for (Entry& e : *list) {
                e.removed = true;
            }
        }
        dirty_ = true;
    } else {
        listeners_.clear();
        added_.clear();
    }
}

std::size_t Button::listenerCount() const {
    const auto live = [](const Entry& e) { return e.live(); };
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(), live) +
                                    std::count_if(added_.begin(), added_.end(), live));
}

void Button::invoke() {
    ++running_;
    const std::size_t n = listeners_.size(); // later additions go to added_
    for (std::size_t i = 0; i < n; ++i) {
        if (listeners_[i].live()) {
            listeners_[i].fn();
        }
    }
    // A listener may call invoke again: the inner run takes the count from 2 to 1 and leaves the
    // lists alone, since the outer loop still indexes listeners_.
    if (--running_ == 0) {
        compact();
    }
}

void Button::compact() {
    if (dirty_) {
        std::erase_if(listeners_, [](const Entry& e) { return !e.live(); });
        dirty_ = false;
    }
    for (Entry& e : added_) {
        if (e.live()) {
            listeners_.push_back(std::move(e));
        }
    }
    added_.clear();
}

void Button::setInteractable(bool interactable) {
    interactable_ = interactable;
    refreshTint();
}

bool Button::isInteractable() const {
    return interactable_ && isActiveAndEnabled() && groupsInteractable(node());
}

Image* Button::targetGraphic() const {
    if (!targetSet_) {
        return node().getComponent<Image>();
    }
    // The raw pointer cannot tell whether its node still exists, so the handle is resolved before
    // target_ is handed out.
    return target_ && node().world().resolve(targetNode_) ? target_ : nullptr;
}

void Button::setTargetGraphic(Image* image) {
    if (Image* old = targetGraphic(); old && old != image) {
        old->tint = {};
    }
    target_ = image;
    targetSet_ = true;
    targetNode_ = image ? image->node().handle() : Handle{};
    refreshTint();
}

void Button::onHandlesRenewed() {
    targetNode_ = world().carryOver(targetNode_);
}

void Button::onDisable() {
    // refreshTint skips a disabled button, so the tint is set directly here.
    pressCount_ = 0;
    if (Image* g = targetGraphic()) {
        g->tint = normalColor;
    }
}

void Button::handlePointerDown(const PointerEvent&) {
    ++pressCount_;
    refreshTint();
}

void Button::handlePointerUp(const PointerEvent&) {
    // If the button is disabled and enabled again under a held finger, the count is already 0;
    // without the floor the late pointer-up would make it -1 and the next press would not show.
    pressCount_ = std::max(0, pressCount_ - 1);
    refreshTint();
}

void Button::handlePointerClick(const PointerEvent&) {
    if (isInteractable()) {
        invoke();
    }
}

void Button::refreshTint() {
    Image* g = targetGraphic();
    if (!g || !isActiveAndEnabled()) {
        return;
    }
    g->tint = !isInteractable() ? disabledColor : pressed() ? pressedColor : normalColor;
}

} // namespace glyph

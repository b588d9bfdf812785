#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Vec.h"
#include "platform/ui/PointerEvents.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace glyph {

class Image;

// A control that runs its listeners when clicked: pressed and released on it while it is
// interactable. Its target graphic shows the state through its tint: pressedColor while
// held, disabledColor when it takes no clicks, normalColor otherwise.
class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
public:
    using Listener = std::function<void()>;
    using ListenerId = std::uint32_t;

    // Listeners run in the order they were added. A listener added while the listeners
    // run waits for the next click; one removed while they run is not called.
    ListenerId addListener(Listener listener);
    bool removeListener(ListenerId id);
    void clearListeners();
    std::size_t listenerCount() const;
    // Runs the listeners as a click would, whatever the state.
    void invoke();

    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable);
    // Own flag, active and enabled, and every enclosing fade group interactable.
    bool isInteractable() const;
    bool pressed() const { return pressCount_ > 0; }

    // The Image tinted by the button: until one is set, the Image on the button's own node
    // (if any). Null once the set Image's node is gone; setting null means none.
    Image* targetGraphic() const;
    void setTargetGraphic(Image* image);

    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void handlePointerDown(const PointerEvent& event) override;
    void handlePointerUp(const PointerEvent& event) override;
    void handlePointerClick(const PointerEvent& event) override;
    bool acceptsClicks() const override { return isInteractable(); }

    void onEnable() override { refreshTint(); }
    void onUpdate() override { refreshTint(); } // fade groups change under us
    void onDisable() override;
    void onHandlesRenewed() override;

private:
    struct Entry {
        ListenerId id;
        Listener fn;
        // Taken off while the listeners run: kept, since it may be the one running now.
        bool removed = false;
        bool live() const { return fn && !removed; }
    };
    void refreshTint();
    void compact();

    std::vector<Entry> listeners_;
    std::vector<Entry> added_; // while listeners run
    ListenerId nextId_ = 1;
    int running_ = 0;
    bool dirty_ = false;
    bool interactable_ = true;
    int pressCount_ = 0; // fingers holding it
    Image* target_ = nullptr;
    bool targetSet_ = false;
    Handle targetNode_;
};

} // namespace glyph

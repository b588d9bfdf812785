#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Vec.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/PointerEvents.h"

namespace glyph {

class Button;
class Node;

// A button's press feedback and click sound. While held, the button's target graphic
// shrinks to 0.9 of the button's own scale, or, on a button that does not scale, its label
// sinks; on release it goes back. Every press and release runs it, clickable or not.
class HButton : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    Button* button = nullptr; // the button on the same node; found at the first frame
    bool scaleAnim = true;
    TweenHandle tween; // the scale tween running or run last
    float animTime = 0.15f;
    Vec3 scaleTo;
    Vec3 baseScale;
    Node* targetAnim = nullptr; // the target graphic's node
    Node* textMove = nullptr;   // a label that sinks; may be absent
    Vec3 toTextPosDelta{0, -20, 0};
    Vec3 baseTextPos;
    Vec3 toTextPos;

    void onStart() override;
    void handlePointerDown(const PointerEvent& event) override;
    void handlePointerUp(const PointerEvent& event) override;
    // Switched off while held (its dialog closed under the finger): shown again at rest.
    void onDisable() override;
    void onDestroy() override;
    void onHandlesRenewed() override;

private:
    void setUp();
    void feedback(bool pressed);
    Node* live(Node* node, Handle handle) const;

    bool ready_ = false;
    Handle targetHandle_;
    Handle textHandle_;
};

} // namespace glyph

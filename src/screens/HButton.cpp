/*
 * Plays a click sound and gives a button its press feedback. Set-up runs once, from the first
 * frame or the first pointer event, and records the resting scale and label position that later
 * steps return to. Press and release share one path, which tweens the target graphic or else moves
 * the label. Disabling restores the rest state at once.
 */
#include "screens/HButton.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/AudioManager.h"

namespace glyph {

// A press can reach a button shown this very frame, before its first frame has run.
void HButton::setUp() {
    if (ready_) {
        return;
    }
    ready_ = true;
    button = node().getComponent<Button>();
    if (button) {
        // Captures the world, not this component, so the listener does not depend on the
        // component's lifetime.
        button->addListener([&world = world()] {
            if (AudioManager* audio = AudioManager::instanceIn(world)) {
                audio->Play("ButtonClick");
            }
        });
        if (Image* graphic = button->targetGraphic()) {
            targetAnim = &graphic->node();
        }
    }
    targetHandle_ = targetAnim ? targetAnim->handle() : Handle{};
    baseScale = node().localScale();
    // A scale of 1 gives 0.9, and 2 gives 1.8.
    scaleTo = baseScale * 0.9f;
    if (textMove) {
        textHandle_ = textMove->handle();
        baseTextPos = textMove->localPosition();
        toTextPos = baseTextPos + toTextPosDelta;
    }
}

void HButton::onStart() {
    setUp();
}

Node* HButton::live(Node* node, Handle handle) const {
    // The pointer is only compared, so a stale one gives null without being read.
    return node && world().resolve(handle) == node ? node : nullptr;
}

void HButton::feedback(bool pressed) {
    setUp();
    if (Node* target = live(targetAnim, targetHandle_); scaleAnim && target) {
        TweenManager& tw = world().tweens();
        // Stops the press tween first, so a quick release does not compete with it over the scale.
        tw.killAndForget(tween);
        // With reduced motion a press shows in the button's tint alone.
        const bool shrink = pressed && !world().presentation().reducedMotion;
        tween = tw.localScale(*target, shrink ? scaleTo : baseScale, animTime).forShow();
    } else if (Node* label = live(textMove, textHandle_)) {
        label->setLocalPosition(pressed ? toTextPos : baseTextPos);
    }
}

void HButton::handlePointerDown(const PointerEvent& /*event*/) {
    feedback(true);
}

void HButton::handlePointerUp(const PointerEvent& /*event*/) {
    feedback(false);
}

void HButton::onDisable() {
    // Before set-up there is no measured rest state to put back.
    if (!ready_) {
        return;
    }
    world().tweens().killAndForget(tween);
    if (Node* target = live(targetAnim, targetHandle_); scaleAnim && target) {
        target->setLocalScale(baseScale);
    } else if (Node* label = live(textMove, textHandle_)) {
        label->setLocalPosition(baseTextPos);
    }
}

void HButton::onHandlesRenewed() {
    targetHandle_ = world().carryOver(targetHandle_);
    textHandle_ = world().carryOver(textHandle_);
}

void HButton::onDestroy() {
    world().tweens().killAndForget(tween);
}

} // namespace glyph

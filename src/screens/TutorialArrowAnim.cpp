/*
 * Runs an endless bob as two chained tweens: the end of the fall starts the rise, and the end of
 * the rise calls bob again. Enabling and moveTo both kill the node's tweens and put it back at
 * BasePos before a new bob begins, so that two chains do not fight over one position. Disabling
 * kills the tweens, which ends the loop.
 */
#include "screens/TutorialArrowAnim.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"

namespace glyph {

void TutorialArrowAnim::onEnable() {
    if (isFirstInit) {
        isFirstInit = false;
        BasePos = node().localPosition();
        toPos = {BasePos.x, BasePos.y - kDrop, BasePos.z};
    }
    world().tweens().killTarget(node().handle());
    node().setLocalPosition(BasePos);
    bob();
}

void TutorialArrowAnim::moveTo(Vec3 rest) {
    // Cleared here too, so a first showing after this call keeps the given place instead of
    // reading the node's own.
    isFirstInit = false;
    BasePos = rest;
    toPos = {BasePos.x, BasePos.y - kDrop, BasePos.z};
    world().tweens().killTarget(node().handle());
    node().setLocalPosition(BasePos);
    if (isActiveAndEnabled()) {
        bob();
    }
}

void TutorialArrowAnim::onDisable() {
    world().tweens().killTarget(node().handle());
}

void TutorialArrowAnim::bob() {
    TweenManager& tweens = world().tweens();
    // With reduced motion the hand stands still at its place, asking again each beat.
    const Vec3 to = world().presentation().reducedMotion ? BasePos : toPos;
    tweens.localPosition(node(), to, animDuration).ease(Ease::InCubic).forShow().onComplete([this] {
        world()
            .tweens()
            .localPosition(node(), BasePos, animDuration)
            .ease(Ease::OutCubic)
            .forShow()
            .onComplete([this] { bob(); });
    });
}

} // namespace glyph

/*
 * Opens and closes a dialog with a fade and a bounce, both tweens on real time. Show cancels
 * whatever still runs, switches the node on and animates in; Hide fades out and leaves the
 * switching off to finishHide. The two share the fade handle, the fading-out flag and the list of
 * waiting callbacks, which is how a close can be joined by a second one or overtaken by a new
 * Show.
 */
#include "screens/GUIDialogBase.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/FadeGroup.h"

#include <utility>

namespace glyph {

void GUIDialogBase::stopAnimations() {
    TweenManager& tw = world().tweens();
    tw.kill(fade_);
    tw.kill(bounce_);
    fade_ = {};
    bounce_ = {};
    fadingOut_ = false;
}

void GUIDialogBase::Show(UIManager* _uIManager, const DialogParameter& /*parameter*/) {
    uIManager = _uIManager;
    stopAnimations();
    pendingHide_.clear();
    node().setActive(true);
    // With nothing to animate no tween would ever report the end, so the dialog counts as shown at
    // once.
    if (!fadeNode && !scaleNote) {
        OnDoneShow();
        return;
    }
    TweenManager& tw = world().tweens();
    if (fadeNode) {
        FadeGroup* fade = fadeNode;
        fade->setAlpha(0);
        // Controls stay off until the fade-in completes, so a half-visible dialog takes no
        // presses.
        fade->interactable = false;
        fade_ = tw.floatTo(
                      fade->node().handle(), [fade] { return fade->alpha(); },
                      [fade](float a) { fade->setAlpha(a); }, 1.0f, animTime)
                    .ease(Ease::OutSine)
                    .realTime()
                    .onComplete([this] {
                        fade_ = {};
                        if (fadeNode) {
                            fadeNode->interactable = true;
                        }
                        // With a scale node the bounce reports the end instead, so one opening
                        // doesn't call OnDoneShow twice.
                        if (!scaleNote) {
                            OnDoneShow();
                        }
                    });
    }
    if (scaleNote) {
        scaleNote->setLocalScale({1, 1, 1});
        // With reduced motion the panel only fades in, at its size.
        const Vec3 grown =
            world().presentation().reducedMotion ? Vec3{1, 1, 1} : Vec3{1.2f, 1.2f, 1.2f};
        // At the default animTime of 0.3 the panel grows for 0.1 s and settles back to its size
        // over 0.2 s.
        bounce_ = tw.sequence()
                      .append(tw.localScale(*scaleNote, grown, animTime / 3).forShow())
                      .append(tw.localScale(*scaleNote, {1, 1, 1}, 2 * animTime / 3).forShow())
                      .realTime()
                      .target(node().handle())
                      .onComplete([this] {
                          bounce_ = {};
                          OnDoneShow();
                      });
    }
}

void GUIDialogBase::Hide(DialogCallback cb) {
    if (!fadeNode) {
        if (cb) {
            cb();
        }
        node().setActive(false);
        return;
    }
    fadeNode->interactable = false;
    // Queued before the check for a running fade-out, so a repeated Hide that returns early still
    // gets its callback run.
    if (cb) {
        pendingHide_.push_back(std::move(cb));
    }
    TweenManager& tw = world().tweens();
    if (fadingOut_ && tw.isActive(fade_)) {
        return;
    }
    // A fade-in still running would hand the controls back when it ends.
    tw.kill(fade_);
    FadeGroup* fade = fadeNode;
    fadingOut_ = true;
    fade_ = tw.floatTo(
                  fade->node().handle(), [fade] { return fade->alpha(); },
                  [fade](float a) { fade->setAlpha(a); }, 0.0f, animTime)
                .ease(Ease::InSine)
                .realTime()
                .onComplete([this] { finishHide(); });
}

void GUIDialogBase::finishHide() {
    fade_ = {};
    fadingOut_ = false;
    // Switched off before the callbacks run; the other way round, a dialog reopened by one of them
    // would be hidden again.
    node().setActive(false);
    // A callback may open this dialog again.
    std::vector<DialogCallback> callbacks = std::move(pendingHide_);
    pendingHide_.clear();
    // Iterates over a local list, because a callback that calls Hide adds to pendingHide_ during
    // the loop.
    for (DialogCallback& cb : callbacks) {
        cb();
    }
}

void GUIDialogBase::onDestroy() {
    stopAnimations();
    pendingHide_.clear();
}

} // namespace glyph

/*
 * Carries a letter token along a conveyor's segments as a chain of tweens: Init sets the picture
 * and starting place, then Move starts one hop whose completion calls Move again. curPos holds the
 * progress, and once it runs past the last segment the token goes back to the pool and leaves its
 * conveyor's list.
 */
#include "map/CharacterUI.h"

#include "map/Line.h"
#include "map/LineBaseUI.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "rules/BuildingHost.h"

#include <algorithm>

namespace glyph {

void CharacterUI::Init(int charId, LineBaseUI* _lineBaseUI, BuildingHost* _gameManager) {
    CharID = charId;
    lineBaseUI = _lineBaseUI;
    gameManager = _gameManager;
    if (Icon) {
        const bool known = gameManager && CharID >= 0 &&
                           static_cast<std::size_t>(CharID) < gameManager->letterIcons().size();
        if (known) {
            Icon->picture.assign(gameManager->letterIcons()[static_cast<std::size_t>(CharID)]);
        } else {
            Icon->picture.clear();
        }
        Icon->setEnabled(known);
    }
    curPos = 0;
    // Move dereferences lineBaseUI unchecked, so a null one must stop here; no hop is started
    // then.
    if (!lineBaseUI || lineBaseUI->lines.empty()) {
        return;
    }
    node().setLocalPosition(lineBaseUI->lines[0]->node().localPosition());
    // Spawned from the conveyor's running routine, inside the frame: see Character::lead_.
    lead_ =
        world().routines().isRunning(lineBaseUI->spawnRoutine) ? world().time().deltaTime : 0.0f;
    Move();
}

void CharacterUI::Move() {
    // The lead delays the first hop only; later hops follow without a gap.
    const float delay = lead_;
    lead_ = 0;
    ++curPos;
    // With four segments the hops go to 1, 2 and 3 and the fourth call ends the ride; a single
    // segment ends it inside Init.
    if (curPos >= static_cast<int>(lineBaseUI->lines.size())) {
        // The last segment is the end of the ride.
        LineBaseUI* owner = lineBaseUI;
        if (gameManager) {
            gameManager->DespawnItem(&node());
        }
        auto& list = owner->characters;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        OnRemove();
        return;
    }
    AnimTween =
        world()
            .tweens()
            .localPosition(
                node(), lineBaseUI->lines[static_cast<std::size_t>(curPos)]->node().localPosition(),
                MoveDuration)
            .ease(Ease::OutCubic)
            .delay(delay)
            .onComplete([this] { Move(); });
}

// Killing the tweens keeps a pooled token from being moved by a hop of its earlier use.
void CharacterUI::OnRemove() {
    TweenManager& tweens = world().tweens();
    tweens.killAndForget(AnimTween);
    tweens.killAndForget(AnimTween1);
    lead_ = 0;
}

} // namespace glyph

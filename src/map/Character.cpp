#include "map/Character.h"

#include "map/Line.h"
#include "map/LineBase.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "rules/BuildingBase.h"
#include "rules/BuildingHost.h"
#include "rules/GameplayConfig.h"

#include <algorithm>

namespace glyph {

namespace {

constexpr float kHop = GameplayConfig::LineAnimDuration;              // 0.15 s
constexpr float kPause = GameplayConfig::LineAnimDuration * 2;        // 0.3 s
constexpr float kPuffDuration = GameplayConfig::LineAnimDuration * 6; // 0.9 s

// An id outside the letter list shows nothing rather than a wrong picture.
void showLetter(Image* icon, const BuildingHost* gameManager, int id) {
    if (!icon) {
        return;
    }
    const bool known =
        gameManager && id >= 0 && static_cast<std::size_t>(id) < gameManager->letterIcons().size();
    if (known) {
        icon->picture.assign(gameManager->letterIcons()[static_cast<std::size_t>(id)]);
    } else {
        icon->picture.clear();
    }
    icon->setEnabled(known);
}

// A tween made inside the frame's routine pass is stepped by that frame's time before it is
// seen; one made from the owner's running routine waits that step out.
float leadFor(const Component& token, RoutineHandle ownerRoutine) {
    return token.world().routines().isRunning(ownerRoutine) ? token.world().time().deltaTime : 0.0f;
}

} // namespace

void Character::Init(int charId, LineBase* _lineBase, BuildingHost* _gameManager) {
    CharID = charId;
    lineBase = _lineBase;
    buildingBase = nullptr;
    gameManager = _gameManager;
    showLetter(Icon, gameManager, CharID);
    curPos = 0;
    if (!lineBase || lineBase->lines.empty()) {
        return; // nothing to move along
    }
    node().setLocalPosition(lineBase->lines[0]->node().localPosition());
    node().setLocalRotation(0);
    if (opacity) {
        opacity->setAlpha(1);
    }
    lead_ = leadFor(*this, lineBase->spawnRoutine);
    Move();
}

void Character::Move() {
    TweenManager& tweens = world().tweens();
    const float delay = lead_;
    lead_ = 0;
    ++curPos;
    const int count = static_cast<int>(lineBase->lines.size());
    if (curPos >= count) {
        Vec3 port = node().localPosition();
        if (lineBase->to && lineBase->toPos) {
            port = lineBase->to->node().localPosition() + lineBase->toPos->localPosition();
        }
        AnimTween = tweens.localPosition(node(), port, kHop)
                        .ease(Ease::Linear)
                        .delay(delay)
                        .onComplete([this] { finishHop(); });
        return;
    }
    // Two quick hops, then the even-numbered one after a pause: two segments per spawn
    // period, so tokens keep their spacing. The pause rides on the hop's delay, so each
    // hop starts exactly where the last one ended.
    const float pause = curPos % 2 == 0 ? kPause : 0.0f;
    AnimTween =
        tweens
            .localPosition(
                node(), lineBase->lines[static_cast<std::size_t>(curPos)]->node().localPosition(),
                kHop)
            .ease(Ease::Linear)
            .delay(delay + pause)
            .onComplete([this] { Move(); });
}

void Character::finishHop() {
    LineBase* owner = lineBase;
    BuildingBase* target = owner ? owner->to : nullptr;
    const int letter = CharID;
    if (gameManager) {
        gameManager->DespawnItem(&node());
    }
    if (owner) {
        auto& list = owner->characters;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    OnRemove();
    // Told last: the arrival can win the level, and the token is already back in the pool.
    if (target) {
        target->OnTokenArrived(letter);
    }
}

void Character::InitBuilding(int charId, BuildingBase* _buildingBase, BuildingHost* _gameManager) {
    CharID = charId;
    buildingBase = _buildingBase;
    lineBase = nullptr;
    gameManager = _gameManager;
    showLetter(Icon, gameManager, CharID);
    const Vec3 start =
        buildingBase && buildingBase->Out ? buildingBase->Out->localPosition() : Vec3{};
    node().setLocalPosition(start);
    node().setLocalRotation(0);
    int dy = -50;
    int dx = 0;
    if (Device* device = world().services().device) {
        // From -50 down to -74: 50 to 74 units below the port.
        dy = device->randomInt(-50, -75);
        dx = device->randomInt(-20, 20);
    }
    const float lead = buildingBase ? leadFor(*this, buildingBase->puffRoutine) : 0.0f;
    TweenManager& tweens = world().tweens();
    // The fade is made first so that, in the frame both end, it writes alpha 0 before the
    // drift's end takes the puff away.
    if (opacity) {
        opacity->setAlpha(1);
        FadeGroup* fade = opacity;
        AnimTween1 = tweens
                         .floatTo(
                             node().handle(), [fade] { return fade->alpha(); },
                             [fade](float a) { fade->setAlpha(a); }, 0.0f, kPuffDuration)
                         .ease(Ease::InQuint)
                         .delay(lead);
    }
    // With reduced motion a puff only fades where it starts.
    const Vec3 drift = world().presentation().reducedMotion
                           ? Vec3{}
                           : Vec3{static_cast<float>(dx), static_cast<float>(dy), 0};
    AnimTween = tweens.localPosition(node(), start + drift, kPuffDuration)
                    .ease(Ease::OutQuint)
                    .delay(lead)
                    .onComplete([this] { finishPuff(); });
}

void Character::finishPuff() {
    BuildingBase* owner = buildingBase;
    if (gameManager) {
        gameManager->DespawnItem(&node());
    }
    if (owner) {
        auto& list = owner->characters;
        BuildingToken* self = this;
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
    }
    OnRemove();
}

void Character::OnRemove() {
    if (moveRoutine) {
        world().routines().stop(moveRoutine);
        moveRoutine = {};
    }
    TweenManager& tweens = world().tweens();
    tweens.killAndForget(AnimTween);
    tweens.killAndForget(AnimTween1);
    lead_ = 0;
}

} // namespace glyph

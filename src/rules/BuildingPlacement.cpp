#include "rules/BuildingBase.h"

#include "platform/core/Input.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "rules/BuildingHost.h"
#include "rules/BuildingLink.h"
#include "rules/GameplayConfig.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace glyph {

namespace {

constexpr float kShakeDuration = 0.3f;
constexpr float kShakeStrength = 40;
constexpr int kShakeVibrato = 50;
constexpr float kShakeRandomness = 90;
// Share of the remaining distance a dragged copy covers per second of frame time.
constexpr float kFollowRate = 15;

// Where a dragged copy belongs now: as far from the pointer as when it was made, in map
// units (so a new canvas scale or map place mid-drag keeps it under the finger), snapped to
// the grid.
Vec3 followTarget(const BuildingBase& copy) {
    const Node* holder = copy.node().parent();
    // A view scaled to nothing shows no map to drag over: the copy stays where it began.
    if (!holder || holder->worldMatrix().determinant() == 0) {
        return copy.SnapToGrid(copy.basePos);
    }
    const Vec2 pointer = holder->worldToLocal(copy.world().input().pointerPosition());
    return copy.SnapToGrid(Vec3{pointer + copy.grabOffset, copy.basePos.z});
}

} // namespace

void BuildingBase::OnPointerDown(const PointerEvent& /*event*/) {
    // A finger landing while another is down would end its press at once (a second finger
    // ends a drag) and, on a flip, count as a click: such presses are ignored.
    if (!gameManager || isMouseDown || world().input().touchCount() >= 2) {
        return;
    }
    switch (buildingStage) {
    case StageBuilding::gameplay:
        spawnTempClone(outputID());
        if (!tempClone) {
            return; // no template to copy: nothing to drag
        }
        isMouseDown = true;
        gameManager->beginPress();
        gameManager->ShowDeleteZone(true, 1, true);
        mouseDownDuration = 0;
        break;
    case StageBuilding::onUI:
        spawnTempClone(0);
        if (!tempClone) {
            return;
        }
        isMouseDown = true;
        gameManager->beginPress();
        gameManager->ShowDeleteZone(true, 0, false);
        break;
    case StageBuilding::temp:
        break;
    }
}

void BuildingBase::OnPointerUp(const PointerEvent& /*event*/) {
    release();
}

void BuildingBase::spawnTempClone(int curValue) {
    tempClone = gameManager->SpawnItem<BuildingBase>(BuildingName, gameManager->tempHolder);
    if (!tempClone) {
        return; // the pool has logged the unknown template
    }
    Node& copy = tempClone->node();
    copy.setWorldPosition(node().worldPosition());
    copy.setLocalRotation(0); // its object may have gone back to the pool mid-shake
    const Vec2 pointer = world().input().pointerPosition();
    tempClone->baseMousePos = {pointer.x, pointer.y, 0};
    tempClone->OnAdd(gameManager, StageBuilding::temp, this, curValue, 0, true);
    if (const Node* holder = copy.parent(); holder && holder->worldMatrix().determinant() != 0) {
        tempClone->grabOffset = tempClone->basePos.xy() - holder->worldToLocal(pointer);
    } else {
        tempClone->grabOffset = {};
    }
}

void BuildingBase::onUpdate() {
    const float dt = world().time().deltaTime;
    // The press's end comes from the UI alone (OnPointerUp); here it is only timed.
    if (isMouseDown && mouseDownDuration < GameplayConfig::MouseDownDurationMax) {
        mouseDownDuration += dt;
    }
    if (isMouseDown && gameManager) {
        gameManager->showDropPlan(planDrop()); // what letting go would do, shown on the map
    }
    if (buildingStage == StageBuilding::temp && isTempMoving) {
        const Vec3 target = followTarget(*this);
        const float f = std::clamp(kFollowRate * dt, 0.0f, 1.0f);
        const Vec3 position = node().localPosition();
        node().setLocalPosition(position + (target - position) * f);
    }
}

void BuildingBase::onDisable() {
    // Taken off the map (or the toolbar hidden) mid-press: the press ends with no outcome.
    if (!isMouseDown) {
        return;
    }
    isMouseDown = false;
    BuildingBase* copy = std::exchange(tempClone, nullptr);
    // An inactive copy is already back in the pool, or the whole scene is going away.
    if (copy && gameManager && copy->node().activeInHierarchy()) {
        gameManager->showDropPlan(DropPlan{});
        gameManager->DespawnItem(&copy->node());
        gameManager->ShowDeleteZone(false, 0, true);
        gameManager->endPress();
    }
}

namespace {

// Whether the pointer is over a port of a map building other than `self`: a drop there moves
// the building beside that one, where a player may have meant to link.
bool pointerOnAPort(BuildingBase& self) {
    for (const RaycastHit& hit : self.gameManager->Raycast()) {
        const Node* n = hit.node;
        const Node* owner = n ? n->parent() : nullptr;
        const auto* b = owner ? owner->getComponent<BuildingBase>() : nullptr;
        if (!b || b == &self || b->buildingStage != StageBuilding::gameplay) {
            continue;
        }
        if (n == b->Out || std::find(b->Ins.begin(), b->Ins.end(), n) != b->Ins.end()) {
            return true;
        }
    }
    return false;
}

DropRefusal refusalOf(LinkResult result) {
    switch (result) {
    case LinkResult::Loop:
        return DropRefusal::Loop;
    case LinkResult::NoFreeInput:
        return DropRefusal::NoFreeInput;
    case LinkResult::CutReverse:
        return DropRefusal::FeedsThis;
    default:
        return DropRefusal::NoTarget;
    }
}

} // namespace

DropPlan BuildingBase::planDrop() {
    DropPlan plan;
    BuildingBase* copy = tempClone;
    if (!isMouseDown || !gameManager || !copy) {
        return plan;
    }
    BuildingHost* host = gameManager;
    plan.size = copy->size();
    if (buildingStage == StageBuilding::gameplay) {
        const Vec3 p = SnapToGrid(copy->node().localPosition());
        plan.at = p;
        if (distance(node().localPosition(), p) < GameplayConfig::GridSize &&
            mouseDownDuration < GameplayConfig::MouseDownDurationMax) {
            plan.kind = DropKind::Click;
        } else if (isHitDelete()) {
            plan.kind = DropKind::Delete;
        } else if (copy->isMovingOk(p)) {
            plan.kind = DropKind::Move;
            plan.onPort = pointerOnAPort(*this);
        } else if (!host->isInMap(p, size())) {
            plan.kind = DropKind::Refused;
            plan.refusal = DropRefusal::OutsideMap;
        } else {
            const LinkPlan link = planLink(host->ClosestBuildingToPos(p, this));
            plan.target = link.target;
            plan.line = link.line;
            plan.port = link.port;
            if (link.result == LinkResult::Linked) {
                plan.kind = DropKind::Link;
            } else if (link.result == LinkResult::Cut || link.result == LinkResult::CutReverse) {
                plan.kind = DropKind::Cut;
                plan.refusal =
                    link.result == LinkResult::CutReverse ? DropRefusal::FeedsThis : plan.refusal;
            } else {
                plan.kind = DropKind::Refused;
                plan.refusal = refusalOf(link.result);
            }
        }
    } else if (buildingStage == StageBuilding::onUI) {
        if (isHitDelete()) {
            plan.kind = DropKind::Delete;
            plan.at = copy->node().localPosition();
        } else {
            plan = planPlacing(followTarget(*copy));
            plan.size = copy->size();
        }
    }
    return plan;
}

DropPlan BuildingBase::planPlacing(Vec3 target) {
    DropPlan plan;
    plan.at = target;
    const Vec2 footprint = tempClone->size();
    if (gameManager->isValidPlacePos(target, footprint, this, false)) {
        plan.kind = DropKind::Move;
    } else {
        plan.kind = DropKind::Refused;
        plan.refusal = gameManager->isInMap(target, footprint) ? DropRefusal::SpotTaken
                                                               : DropRefusal::OutsideMap;
    }
    return plan;
}

void BuildingBase::release() {
    if (!isMouseDown || !gameManager) {
        return;
    }
    // Worked out while the press still counts: the same plan the drag showed last.
    const DropPlan plan = planDrop();
    // Cleared first: removing the building below switches it off, and that must not end
    // the press a second time.
    isMouseDown = false;
    BuildingHost* host = gameManager;
    host->showDropPlan(DropPlan{});
    BuildingBase* copy = tempClone;
    if (copy && buildingStage == StageBuilding::gameplay) {
        switch (plan.kind) {
        case DropKind::Click:
            OnClick();
            break;
        case DropKind::Delete:
            host->RemoveBuilding(this);
            break;
        case DropKind::Move:
            node().setLocalPosition(plan.at);
            OnMove();
            if (plan.onPort) {
                host->showDropCaption(plan); // moved, not linked: a port is not a building
            }
            break;
        case DropKind::Link:
        case DropKind::Cut:
            if (carryOut(planLink(plan.target))) {
                break; // linked
            }
            if (plan.kind == DropKind::Cut) {
                host->playSound("LinkCut");
                if (plan.refusal != DropRefusal::None) {
                    host->showDropCaption(plan);
                }
                break;
            }
            shake(); // the pool could not make the link
            break;
        case DropKind::Refused:
        case DropKind::None:
            shake();
            host->showDropCaption(plan);
            break;
        }
    } else if (copy && buildingStage == StageBuilding::onUI) {
        if (isHitDelete()) {
            shake();
        } else if (copy->isMovingOk()) {
            tempClone = nullptr; // the copy is the new map building now
            host->AddBuilding(copy);
        } else {
            shake();
            host->showDropCaption(plan);
        }
    }
    if (BuildingBase* left = std::exchange(tempClone, nullptr)) {
        host->DespawnItem(&left->node());
    }
    host->ShowDeleteZone(false, 0, true);
    host->endPress();
}

bool BuildingBase::isMovingOk() {
    const Vec3 target = followTarget(*this);
    node().setLocalPosition(target);
    return gameManager && gameManager->isValidPlacePos(target, size(), cloneOf, false);
}

bool BuildingBase::isMovingOk(Vec3 targetPos) {
    return gameManager && gameManager->isValidPlacePos(targetPos, size(), cloneOf, true);
}

bool BuildingBase::isOverLap(Vec3 pos, Vec2 otherSize, BuildingBase* buildingBase) {
    if (this == buildingBase) {
        return false;
    }
    const Vec3 at = node().localPosition();
    const Vec2 own = size();
    return std::fabs(at.x - pos.x) < (otherSize.x + own.x) / 2 &&
           std::fabs(at.y - pos.y) < (otherSize.y + own.y) / 2;
}

bool BuildingBase::isHitDelete() {
    if (!gameManager) {
        return false;
    }
    const std::vector<RaycastHit>& hits = gameManager->Raycast();
    return std::any_of(hits.begin(), hits.end(),
                       [](const RaycastHit& hit) { return hit.tag == "Delete"; });
}

void BuildingBase::shake() {
    if (gameManager) {
        gameManager->playSound("Error");
    }
    TweenManager& tweens = world().tweens();
    tweens.killTarget(node().handle());
    node().setLocalRotation(0);
    tweens
        .shakeRotation(node(), kShakeDuration, kShakeStrength, kShakeVibrato, kShakeRandomness,
                       true)
        .forShow();
}

void BuildingBase::OnMove() {
    // By index: redrawing a link does not change the lists, but a stale size is safe.
    for (std::size_t i = 0; i < outGoLines.size(); ++i) {
        if (outGoLines[i]) {
            outGoLines[i]->DrawLine();
        }
    }
    for (std::size_t i = 0; i < inGoLines.size(); ++i) {
        if (inGoLines[i]) {
            inGoLines[i]->DrawLine();
        }
    }
    playPlaceSound();
    if (gameManager) {
        gameManager->SortBuilding();
    }
    PlaySpineAnim();
}

void BuildingBase::OnRemove() {
    for (std::size_t i = 0; i < outGoLines.size(); ++i) {
        BuildingLink* line = outGoLines[i];
        if (!line) {
            continue;
        }
        line->OnRemove();
        if (gameManager) {
            gameManager->DespawnItem(&line->linkNode());
        }
    }
    outGoLines.clear();
    // Last to first: each unlink takes its entry out of this list.
    for (std::size_t i = inGoLines.size(); i-- > 0;) {
        if (i >= inGoLines.size()) {
            continue;
        }
        BuildingLink* line = inGoLines[i];
        if (line && line->from) {
            line->from->Unlink(line);
        }
    }
    stopPuffs();
}

Vec2 BuildingBase::size() const {
    return node().size;
}

} // namespace glyph

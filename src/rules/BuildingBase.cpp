/*
 * Puts a building into a stage and walks the links between buildings. OnAdd resets the visuals,
 * runs the placement step on the map or records the start position of a temp copy, then stores the
 * output letter and the free port looks. Two recursive walks share the link lists:
 * OnUpdateInGoingLine goes downstream and isHaveInput goes upstream. Each has its own flag on
 * every building, so a loop of links cannot recurse forever.
 */
#include "rules/BuildingBase.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "rules/BuildingHost.h"
#include "rules/BuildingLink.h"
#include "rules/BuildingLooks.h"
#include "rules/GridSnap.h"

namespace glyph {

namespace {

// Marks a building as inside a walk for as long as the walk is below it.
class WalkMark {
public:
    explicit WalkMark(bool& flag) : flag_(flag) { flag_ = true; }
    WalkMark(const WalkMark&) = delete;
    WalkMark& operator=(const WalkMark&) = delete;
    // Clears the flag on every way out, early returns included. It writes false rather than the
    // earlier value, so a nested mark on the same flag would end the outer one too soon.
    ~WalkMark() { flag_ = false; }

private:
    bool& flag_;
};

} // namespace

BuildingBase::BuildingBase() {
    letters_.reserve(4);
}

void BuildingBase::OnAdd(BuildingHost* manager, StageBuilding stage, BuildingBase* clone,
                         int curValue, int /*resultIndex*/, bool isPlayPlaceSound) {
    if (isFirstInit) {
        isFirstInit = false;
        OutImage = Out ? Out->getComponent<Image>() : nullptr;
        InsImage.clear();
        for (Node* port : Ins) {
            // A port without a picture still gets a null entry, because InsImage is looked up by
            // the port's index in Ins. The list is built on the first add only, so later changes
            // to Ins would not reach it.
            InsImage.push_back(port ? port->getComponent<Image>() : nullptr);
        }
    }
    cloneOf = clone;
    gameManager = manager;
    buildingStage = stage;
    isMouseDown = false;
    if (buildingIcon) {
        buildingIcon->setActive(true);
    }
    if (Node* skeleton = skeletonNode(spine)) {
        skeleton->setActive(false);
    }
    if (stage == StageBuilding::gameplay) {
        if (isPlayPlaceSound) {
            playPlaceSound();
        }
        OnAddBuildingGameplay();
    } else if (stage == StageBuilding::temp) {
        basePos = node().localPosition();
        isTempMoving = true;
    }
    // Set after the stage step, so an OnAddBuildingGameplay override still sees the previous
    // output.
    outputID(curValue);
    showFreePorts();
}

void BuildingBase::showFreePorts() {
    // An object back from the pool still wears the looks of its last links.
    if (!gameManager) {
        return;
    }
    if (OutImage) {
        OutImage->picture = gameManager->dotOutSprite[0];
    }
    for (Image* port : InsImage) {
        if (port) {
            port->picture = gameManager->dotInSprite[0];
        }
    }
}

void BuildingBase::placeOnGrid() {
    node().setLocalPosition(SnapToGrid(node().localPosition()));
    restartPuffs();
}

void BuildingBase::OnAddBuildingGameplay() {
    placeOnGrid();
    PlaySpineAnim();
}

bool BuildingBase::showSkeleton() {
    Node* skeleton = skeletonNode(spine);
    if (!skeleton) {
        if (buildingIcon) {
            buildingIcon->setActive(true);
        }
        return false;
    }
    skeleton->setActive(true);
    if (buildingIcon) {
        buildingIcon->setActive(false);
    }
    return true;
}

void BuildingBase::scalePortsIn() {
    TweenManager& tweens = world().tweens();
    const auto scaleIn = [&](Node* port) {
        if (!port) {
            return;
        }
        tweens.killTarget(port->handle()); // a click during the scale-in starts it over
        port->setLocalScale({0, 0, 0});
        tweens.localScale(*port, {1, 1, 1}, kPortScaleDuration).ease(Ease::OutBack).forShow();
    };
    for (Node* port : Ins) {
        scaleIn(port);
    }
    scaleIn(Out);
}

void BuildingBase::PlaySpineAnim() {
    startEffect(placeFX);
    // Without a skeleton the icon stays and the ports keep their scale; only the placement effect
    // has started.
    if (!showSkeleton()) {
        return;
    }
    playOnce(spine, spine_appear_name);
    queueLoop(spine, spine_idle_name);
    scalePortsIn();
}

void BuildingBase::OnClick() {}

void BuildingBase::OnUpdateInGoingLine() {
    WalkMark mark(inUpdateWalk_);
    // By index: a building downstream may not change this list, but a stale size is safe.
    for (std::size_t i = 0; i < outGoLines.size(); ++i) {
        BuildingBase* next = outGoLines[i] ? outGoLines[i]->to : nullptr;
        // With links A to B to C and back to A, a walk begun at A recomputes B, then C, and C
        // skips A because its flag is still set.
        if (next && !next->inUpdateWalk_) {
            next->OnUpdateInGoingLine();
        }
    }
}

bool BuildingBase::isComplete() {
    return false;
}

void BuildingBase::Hint() {}

bool BuildingBase::isHaveInput() {
    // Two ports with one link fail here at once. A building with no ports and no links passes and
    // answers true, which ends the upstream recursion.
    if (inGoLines.size() != Ins.size()) {
        return false;
    }
    if (inInputWalk_) {
        return false; // fed only through a loop of links
    }
    WalkMark mark(inInputWalk_);
    for (BuildingLink* line : inGoLines) {
        if (!line || !line->from || !line->from->isHaveInput()) {
            return false;
        }
    }
    return true;
}

std::span<const int> BuildingBase::incomingLetters() {
    letters_.clear();
    for (BuildingLink* line : inGoLines) {
        // A null link adds 0, so positions still match inGoLines.
        letters_.push_back(line ? line->letter() : 0);
    }
    return letters_;
}

void BuildingBase::playPlaceSound() {
    if (gameManager) {
        gameManager->playSound("Object Set Down1");
    }
}

Vec3 BuildingBase::SnapToGrid(Vec3 p) const {
    return {snapToGrid(p.x, snapoffset.x), snapToGrid(p.y, snapoffset.y), p.z};
}

} // namespace glyph

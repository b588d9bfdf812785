#include "flow/GameManager.h"

#include "platform/core/Input.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FadeGroup.h"
#include "rules/BuildingBase.h"
#include "rules/GameplayConfig.h"

#include <algorithm>
#include <limits>

namespace glyph {

namespace {

constexpr float kDeleteZoneFade = 0.3f;

bool overlapsAny(const std::vector<BuildingBase*>& buildings, Vec3 pos, Vec2 size,
                 BuildingBase* buildingBase) {
    return std::any_of(buildings.begin(), buildings.end(),
                       [&](BuildingBase* b) { return b && b->isOverLap(pos, size, buildingBase); });
}

} // namespace

void GameManager::AddBuilding(BuildingBase* buildingBase) {
    if (!buildingBase) {
        return;
    }
    buildingGames.push_back(buildingBase);
    buildingBase->node().setParent(buildingHolder, true);
    buildingBase->OnAdd(this, StageBuilding::gameplay, nullptr, buildingBase->outputID(), 0, true);
    SortBuilding();
    tutorial_.buildingAdded(*buildingBase);
}

void GameManager::RemoveBuilding(BuildingBase* buildingBase) {
    if (!buildingBase || currentLevel() < kFirstLevelAfterTutorial) {
        return;
    }
    playSound("Object Set Down0");
    auto it = std::find(buildingGames.begin(), buildingGames.end(), buildingBase);
    if (it != buildingGames.end()) {
        buildingGames.erase(it);
    }
    buildingBase->OnRemove();
    DespawnItem(&buildingBase->node());
}

bool GameManager::isValidPlacePos(Vec3 pos, Vec2 size, BuildingBase* buildingBase, bool isMove) {
    if (overlapsAny(buildingGames, pos, size, buildingBase)) {
        return false;
    }
    if (tutorial_.keepsSpot(pos, size, buildingBase, isMove)) {
        return false;
    }
    return isInMap(pos, size);
}

bool GameManager::isInMap(Vec3 pos, Vec2 size) {
    constexpr Vec2 max = GameplayConfig::MaxSize;
    return pos.x - size.x / 2 >= -max.x && pos.x + size.x / 2 <= max.x &&
           pos.y - size.y / 2 >= -max.y && pos.y + size.y / 2 <= max.y;
}

BuildingBase* GameManager::ClosestBuildingToPos(Vec3 pos, BuildingBase* buildingBase) {
    BuildingBase* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (BuildingBase* b : buildingGames) {
        if (!b || b == buildingBase) {
            continue;
        }
        const float d = distance(pos, b->node().localPosition());
        if (d < bestDistance) {
            best = b;
            bestDistance = d;
        }
    }
    // A guide nearer than every building marks a spot the tutorial keeps: no link there.
    return tutorial_.guideNearer(pos, bestDistance, buildingBase) ? nullptr : best;
}

void GameManager::ShowDeleteZone(bool isShow, float alpha, bool isAnim) {
    if (!DeleteZone) {
        return;
    }
    Node& zone = DeleteZone->node();
    TweenManager& tweens = world().tweens();
    // Not completed: a fade-out cut short must not switch off a zone being shown again.
    tweens.killTarget(zone.handle());
    if (currentLevel() < kFirstLevelAfterTutorial) {
        alpha = 0;
        isAnim = false;
    }
    // A zone on its way out takes no presses: it lies over the toolbar, and a press there
    // right after a drop is meant for the toolbar's buildings.
    DeleteZone->blocksRaycasts = isShow;
    if (isAnim) {
        FadeGroup* fade = DeleteZone;
        if (isShow) {
            zone.setActive(true);
        }
        Tween tween = tweens.floatTo(
            zone.handle(), [fade] { return fade->alpha(); }, [fade](float a) { fade->setAlpha(a); },
            alpha, kDeleteZoneFade);
        if (!isShow) {
            tween.onComplete([node = &zone] { node->setActive(false); });
        }
        return;
    }
    DeleteZone->setAlpha(alpha);
    zone.setActive(isShow);
}

int GameManager::SortByPos(const BuildingBase* p1, const BuildingBase* p2) {
    const Vec3 a = p1->node().localPosition();
    const Vec3 b = p2->node().localPosition();
    if (a.y != b.y) {
        return a.y < b.y ? -1 : 1;
    }
    if (a.x != b.x) {
        return a.x < b.x ? -1 : 1;
    }
    return 0;
}

void GameManager::SortBuilding() {
    ++layoutVersion;
    // Insertion sort: stable, allocation-free, and one pass when a single building moved.
    for (std::size_t i = 1; i < buildingGames.size(); ++i) {
        BuildingBase* b = buildingGames[i];
        std::size_t j = i;
        for (; j > 0 && SortByPos(b, buildingGames[j - 1]) < 0; --j) {
            buildingGames[j] = buildingGames[j - 1];
        }
        buildingGames[j] = b;
    }
    // The last one (highest on the map) ends up drawn first: lower buildings come in front.
    for (BuildingBase* b : buildingGames) {
        b->node().setAsFirstSibling();
    }
}

const std::vector<RaycastHit>& GameManager::Raycast() {
    world().events().raycastAll(world().input().pointerPosition(), hits_);
    return hits_;
}

} // namespace glyph

#pragma once

// A map fixture with the delete zone along the bottom of the screen (hidden at rest, as
// between presses), a toolbar over it, and fingers driven through the world's input, one
// frame a step.

#include "platform/core/Input.h"
#include "platform/core/Node.h"
#include "rules/BuildingBase.h"

#include <string>

namespace glyph::test {

template <class Base> class FingerOnMap : public Base {
public:
    // The delete zone covers screen rows 0 to 300, that is map rows -960 to -660.
    static constexpr float kZoneY = -810;
    static constexpr float kToolbarY = -850;

    FingerOnMap() {
        zone = &this->gm->DeleteZone->node();
        zone->setLocalPosition({0, kZoneY, 0});
        zone->setActive(false);
        this->gm->DeleteZone->setAlpha(0);
        toolbar = this->canvasNode->createChild("Toolbar");
        toolbar->setSiblingIndex(zone->siblingIndex()); // under the zone
    }

    // A toolbar building of template `name` at toolbar column `x` (map units).
    BuildingBase* tool(const std::string& name, float x) {
        BuildingBase* b = this->gm->template SpawnItem<BuildingBase>(name, toolbar);
        const Vec2 at = screenOf({x, kToolbarY, 0});
        b->node().setWorldPosition({at.x, at.y, 0});
        b->OnAdd(this->gm, StageBuilding::onUI, nullptr, 0, 0, false);
        return b;
    }

    // Screen pixels of a point of the map.
    Vec2 screenOf(Vec3 mapPoint) const {
        return this->gm->buildingHolder->localToWorld({mapPoint.x, mapPoint.y});
    }

    void press(Vec3 at, int finger = 0) {
        this->world.input().fingerDown(finger, screenOf(at));
        this->world.frame(this->kFrame);
    }
    void moveTo(Vec3 at, int finger = 0) {
        this->world.input().fingerMove(finger, screenOf(at));
        this->world.frame(this->kFrame);
    }
    void lift(Vec3 at, int finger = 0) {
        this->world.input().fingerUp(finger, screenOf(at));
        this->world.frame(this->kFrame);
    }
    // Press at `from`, move to `to`, let the copy settle there, lift.
    void drag(Vec3 from, Vec3 to) {
        press(from);
        moveTo(to);
        this->frames(30);
        lift(to);
    }

    Node* zone = nullptr;
    Node* toolbar = nullptr;
};

} // namespace glyph::test

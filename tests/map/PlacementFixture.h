#pragma once

// The placement tests' map: the fixture's map with the delete zone along the bottom of the
// screen (hidden at rest, as between presses), a toolbar over it, a link that only notes
// what is asked of it, and a finger driven through the world's input.

#include "map/MapFixture.h"
#include "platform/core/Input.h"
#include "platform/tween/TweenManager.h"
#include "rules/BuildingLink.h"

#include <string>
#include <vector>

namespace glyph::test {

// Writes "name.draw" / "name.remove" into a shared journal.
class NotingLink : public Component, public BuildingLink {
public:
    std::vector<std::string>* journal = nullptr;

    void Init(BuildingBase*, Node*, BuildingBase*, Node*, BuildingHost*) override {}
    void DrawLine() override { journal->push_back(node().name + ".draw"); }
    void OnRemove() override { journal->push_back(node().name + ".remove"); }
    Node& linkNode() override { return node(); }
};

class PlacementTest : public MapTest {
public:
    // The delete zone covers screen rows 0 to 300, that is map rows -960 to -660.
    static constexpr float kZoneY = -810;
    static constexpr float kToolbarY = -850;

    PlacementTest() {
        zone = &gm->DeleteZone->node();
        zone->setLocalPosition({0, kZoneY, 0});
        zone->setActive(false);
        gm->DeleteZone->setAlpha(0);
        toolbar = canvasNode->createChild("Toolbar");
        toolbar->setSiblingIndex(zone->siblingIndex()); // under the zone
    }

    // A toolbar building of template `name` at toolbar column `x` (map units).
    BuildingBase* tool(const std::string& name, float x) {
        BuildingBase* b = gm->SpawnItem<BuildingBase>(name, toolbar);
        const Vec2 at = screenOf({x, kToolbarY, 0});
        b->node().setWorldPosition({at.x, at.y, 0});
        b->OnAdd(gm, StageBuilding::onUI, nullptr, 0, 0, false);
        return b;
    }

    NotingLink* noteLink(const std::string& name, BuildingBase* from, BuildingBase* to) {
        NotingLink* l = world.createNode(name)->addComponent<NotingLink>();
        l->journal = &links;
        l->from = from;
        l->fromPos = from->Out;
        l->to = to;
        l->toPos = to->Ins.empty() ? nullptr : to->Ins.front();
        from->outGoLines.push_back(l);
        to->inGoLines.push_back(l);
        return l;
    }

    // Screen pixels of a point of the map.
    Vec2 screenOf(Vec3 mapPoint) const {
        return gm->buildingHolder->localToWorld({mapPoint.x, mapPoint.y});
    }

    // --- finger 0, one frame per step ---
    void press(Vec3 at, int finger = 0) {
        world.input().fingerDown(finger, screenOf(at));
        world.frame(kFrame);
    }
    void moveTo(Vec3 at, int finger = 0) {
        world.input().fingerMove(finger, screenOf(at));
        world.frame(kFrame);
    }
    void lift(Vec3 at, int finger = 0) {
        world.input().fingerUp(finger, screenOf(at));
        world.frame(kFrame);
    }
    // Press at `from`, move to `to`, let the copy settle there, lift.
    void drag(Vec3 from, Vec3 to) {
        press(from);
        moveTo(to);
        frames(30);
        lift(to);
    }

    bool shaking(const BuildingBase* b) const { return b->node().localRotation() != 0; }
    std::size_t copiesLeft() const { return gm->tempHodler->childCount(); }

    std::vector<std::string> links;
    Node* zone = nullptr;
    Node* toolbar = nullptr;
};

} // namespace glyph::test

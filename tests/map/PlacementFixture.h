#pragma once

// The placement tests' map: the fixture's map with the delete zone, the toolbar and a
// finger (FingerOnMap), and a link that only notes what is asked of it.

#include "map/FingerOnMap.h"
#include "map/MapFixture.h"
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

class PlacementTest : public FingerOnMap<MapTest> {
public:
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

    bool shaking(const BuildingBase* b) const { return b->node().localRotation() != 0; }
    std::size_t copiesLeft() const { return gm->tempHolder->childCount(); }

    std::vector<std::string> links;
};

} // namespace glyph::test

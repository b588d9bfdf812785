#pragma once

// The map fixture with what the letter tokens need besides: a random source, the home
// conveyor's token template, and links laid out by hand as straight columns of segments.

#include "map/CharacterUI.h"
#include "map/LineBaseUI.h"
#include "map/MapFixture.h"
#include "platform/services/HeadlessDevice.h"

#include <memory>
#include <vector>

namespace glyph::test {

class TokenTest : public MapTest {
public:
    static constexpr float kCell = 50;

    TokenTest() {
        device = std::make_unique<HeadlessDevice>(world.time());
        device->seedRandom(7);
        world.services().device = device.get();
        world.pool().registerTemplate("CharacterUI", [](Node& parent) {
            Node* n = parent.createChild("CharacterUI");
            CharacterUI* c = n->addComponent<CharacterUI>();
            c->Icon = n->createChild("Icon")->addComponent<Image>();
            return n;
        });
    }
    ~TokenTest() override { world.services().device = nullptr; }

    // Placed on the map with no puff routine, so only the tokens a test starts run.
    template <class T> T* quietAt(const std::string& name, Vec3 pos) {
        T* b = placeAt<T>(name, pos);
        b->stopPuffs();
        return b;
    }

    // A link from `from`'s output straight up to input 0 of `to`, `segments` cells long:
    // the first segment on the output port, the last one a cell below the input port.
    LineBase* column(BuildingBase* from, BuildingBase* to, int segments) {
        LineBase* l = gm->SpawnItem<LineBase>("LineBase", gm->lineHolder);
        l->node().setLocalPosition({0, 0, 0});
        l->gameManager = gm;
        l->from = from;
        l->fromPos = from->Out;
        l->to = to;
        l->toPos = to->Ins.at(0);
        const Vec3 start = from->node().localPosition() + from->Out->localPosition();
        for (int i = 0; i < segments; ++i) {
            Line* s = gm->SpawnItem<Line>("Line", &l->node());
            s->node().setLocalPosition(start + Vec3{0, kCell * static_cast<float>(i), 0});
            s->setRotation(0);
            l->lines.push_back(s);
        }
        from->outGoLines.push_back(l);
        to->inGoLines.push_back(l);
        to->OnUpdateInGoingLine();
        return l;
    }

    // A supply at the origin and a curve whose input port ends a column of `segments`.
    LineBase* supplyColumn(int segments, float x = 0) {
        supply = quietAt<BuildingSupply>("BuildingSupply", {x, 0, 0});
        target = quietAt<BuildingCurve>("BuildingCurve",
                                        {x, 50 + kCell * static_cast<float>(segments) + 50, 0});
        return column(supply, target, segments);
    }

    Vec3 segmentAt(const LineBase* l, int i) const {
        return l->lines.at(static_cast<std::size_t>(i))->node().localPosition();
    }
    Vec3 portOf(const LineBase* l) const {
        return l->to->node().localPosition() + l->toPos->localPosition();
    }
    bool idle(const Component* c) { return world.pool().isIdle(&c->node()); }

    // A home conveyor of `segments` segments going right from (0, 0), under the canvas.
    LineBaseUI* conveyor(int segments, int letter) {
        Node* n = canvasNode->createChild("Conveyor");
        LineBaseUI* c = n->addComponent<LineBaseUI>();
        c->outputID = letter;
        for (int i = 0; i < segments; ++i) {
            Line* s = gm->SpawnItem<Line>("Line", n);
            s->node().setLocalPosition({kCell * static_cast<float>(i), 0, 0});
            c->lines.push_back(s);
        }
        return c;
    }

    std::unique_ptr<HeadlessDevice> device;
    BuildingSupply* supply = nullptr;
    BuildingCurve* target = nullptr;
};

} // namespace glyph::test

#pragma once

// A map that may be moved: a level playing outside a tutorial, the bare map's hit target
// under everything, the delete zone hidden as it is between presses.

#include "map/MapFixture.h"

namespace glyph::test {

class MapViewTest : public MapTest {
public:
    MapViewTest() {
        gm->DeleteZone->node().setActive(false); // hidden between presses
        // The bare map's hit target, under everything else on the map.
        Node* grid = gm->mapHolder->createChild("Grid");
        grid->size = {3002, 3002};
        grid->tag = "GameplayMap";
        grid->addComponent<Image>("grid");
        grid->setAsFirstSibling();
        gm->isPlaying = true;
        gm->tutorial().TutorialStep = -1;
    }

    // The screen's centre in pixels at the reference size.
    static constexpr Vec2 kCentre{540, 960};

    void setView(Vec2 anchored, float s) {
        for (Node* n : {gm->mapHolder, gm->tempHolder}) {
            n->setAnchoredPosition(anchored);
            n->setLocalScale({s, s, s});
        }
    }
    Vec2 anchored() const { return gm->mapHolder->anchoredPosition(); }
    float scale() const { return gm->mapHolder->localScale().x; }
    // The map point under a screen point.
    Vec2 mapPointAt(Vec2 screen) const { return gm->mapHolder->worldToLocal(screen); }
    // The drag holder moves with the map.
    void expectInStep() const {
        EXPECT_EQ(gm->tempHolder->anchoredPosition(), gm->mapHolder->anchoredPosition());
        EXPECT_EQ(gm->tempHolder->localScale(), gm->mapHolder->localScale());
    }
};

} // namespace glyph::test

/*
 * Checks which nodes a raycast at a screen point reports and in what order. The fixture places
 * boxes with images, and the tests compare the names hit, topmost first, before and after changes
 * to sibling order, flags, fade groups, clips and transforms. No frame is run here: a query must
 * see the tree as it stands right after a change. The clip tests also compare the rectangle from
 * effectiveClip with what the raycast lets through.
 */
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace glyph;

namespace {

// Boxes placed in screen pixels under the world root, each with an Image.
struct UiRaycast : ::testing::Test {
    World world;

    Node* box(const std::string& name, Vec2 centre, Vec2 size, Node* parent = nullptr) {
        Node* n = world.createNode(name, parent);
        // The centre is a screen position even for a child: {110, 110} under a parent at {100,
        // 100} becomes the local position {10, 10}.
        const Vec2 origin = parent ? parent->worldToLocal(centre) : centre;
        n->setLocalPosition({origin.x, origin.y, 0});
        n->size = size;
        // Differs from the name, so a hit that reported the name as its tag would be noticed.
        n->tag = name + "Tag";
        n->addComponent<Image>();
        return n;
    }

    std::vector<std::string> namesAt(Vec2 p) {
        std::vector<std::string> names;
        for (const RaycastHit& h : world.events().raycastAll(p)) {
            names.push_back(h.node->name);
        }
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(UiRaycast, TopmostFirstAcrossSiblingsAndNesting) {
    Node* back = box("Back", {100, 100}, {200, 200});
    Node* panel = box("Panel", {100, 100}, {100, 100});
    box("Icon", {100, 100}, {50, 50}, panel);
    box("Badge", {110, 110}, {40, 40}, panel);
    box("Front", {140, 140}, {40, 40});

    // On both axes Back covers 0 to 200, Panel 50 to 150, Icon 75 to 125, Badge 90 to 130 and
    // Front 120 to 160. So 110 misses Front, and 145 misses Icon and Badge. Children come before
    // their parent, and later siblings before earlier ones.
    EXPECT_EQ(namesAt({110, 110}), (Names{"Badge", "Icon", "Panel", "Back"}));
    EXPECT_EQ(namesAt({145, 145}), (Names{"Front", "Panel", "Back"}));
    EXPECT_EQ(namesAt({10, 10}), (Names{"Back"}));
    EXPECT_TRUE(namesAt({300, 300}).empty());

    // Sibling order is draw order: moving the panel first puts the back on top of it.
    panel->setAsLastSibling();
    EXPECT_EQ(namesAt({145, 145}), (Names{"Panel", "Front", "Back"}));
    back->setAsLastSibling();
    EXPECT_EQ(namesAt({145, 145}).front(), "Back");

    std::vector<RaycastHit> hits;
    world.events().raycastAll({110, 110}, hits);
    // Back was moved last and now leads: Back, Badge, Icon, Panel. Panel's children stay together
    // with it, and Front starts at 120, beyond this point.
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].tag, "BackTag");
    EXPECT_EQ(hits[1].tag, "BadgeTag");
    EXPECT_EQ(hits[1].graphic, hits[1].node->getComponent<Image>());
}

TEST_F(UiRaycast, SkipsWhatCannotBeHit) {
    struct Case {
        const char* what;
        std::function<void(Node*)> change;
    };
    const Case cases[] = {
        {"inactive node", [](Node* n) { n->setActive(false); }},
        {"inactive parent", [](Node* n) { n->parent()->setActive(false); }},
        {"disabled image", [](Node* n) { n->getComponent<Image>()->setEnabled(false); }},
        {"not a raycast target", [](Node* n) { n->getComponent<Image>()->raycastTarget = false; }},
        {"scaled to nothing",
         [](Node* n) {
             n->setLocalScale({0, 0, 1});
         }},
        {"marked for destruction", [](Node* n) { n->world().destroy(n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World& w = world;
        // Gives the target a parent of its own to switch off, and one node to remove at the end of
        // the case.
        Node* holder = w.createNode(std::string("Holder ") + c.what);
        Node* n = box("Target", {500, 500}, {100, 100}, holder);
        // Proves the target can be hit before the change; without this the empty result below
        // could have another cause.
        ASSERT_EQ(namesAt({500, 500}), (Names{"Target"}));
        // Takes effect without a frame, so even a node that is merely marked for destruction must
        // already be left out.
        c.change(n);
        EXPECT_TRUE(namesAt({500, 500}).empty());
        // Removed at once, so the next case finds its own target alone at this point.
        w.destroyImmediate(holder);
    }
}

TEST_F(UiRaycast, LabelsLetPressesThroughUnlessMadeTargets) {
    box("Button", {100, 100}, {100, 60});
    Node* label = world.createNode("Label");
    label->setLocalPosition({100, 100, 0});
    label->size = {100, 60};
    auto* text = label->addComponent<TextLabel>("Play");
    // The label lies over the button with the same rectangle but is not a raycast target by
    // default, unlike an Image.
    EXPECT_EQ(namesAt({100, 100}), (Names{"Button"}));
    text->raycastTarget = true;
    EXPECT_EQ(namesAt({100, 100}), (Names{"Label", "Button"}));
}

TEST_F(UiRaycast, FadeGroupNotBlockingHidesItsSubtreeButAlphaDoesNot) {
    box("Map", {100, 100}, {400, 400});
    Node* zone = box("Delete", {100, 100}, {100, 100});
    box("Icon", {100, 100}, {50, 50}, zone);
    // Sits on the zone itself, so its flag covers that node as well as the icon below it. Map is
    // outside the group and stays hit throughout.
    auto* group = zone->addComponent<FadeGroup>();

    group->setAlpha(0); // an invisible zone is still hit
    EXPECT_EQ(namesAt({100, 100}), (Names{"Icon", "Delete", "Map"}));

    group->blocksRaycasts = false;
    EXPECT_EQ(namesAt({100, 100}), (Names{"Map"}));

    // blocksRaycasts is still false here, so the zone comes back purely because the group is
    // disabled.
    group->setEnabled(false); // a disabled group has no say
    EXPECT_EQ(namesAt({100, 100}), (Names{"Icon", "Delete", "Map"}));
}

TEST_F(UiRaycast, RectClipCutsOffChildrenOutsideIt) {
    // A toolbar 200 wide whose content scrolls; items beyond its edge must not be hit.
    Node* bar = box("Bar", {200, 100}, {200, 100});
    bar->addComponent<RectClip>();
    // Has no graphic, so it does not appear among the hits; moving it scrolls both items together.
    Node* content = world.createNode("Content", bar);
    box("Item0", {150, 100}, {80, 80}, content);
    box("Item1", {290, 100}, {80, 80}, content); // right half sticks out past x = 300

    EXPECT_EQ(namesAt({150, 100}), (Names{"Item0", "Bar"}));
    EXPECT_EQ(namesAt({280, 100}), (Names{"Item1", "Bar"}));
    // Item1 reaches from 250 to 330 and contains this point, but the bar's clip ends at 300.
    EXPECT_TRUE(namesAt({320, 100}).empty());

    content->setLocalPosition({-100, 0, 0}); // scrolled: Item0 leaves, Item1 comes in
    // Item0 is now centred on x = 50, left of the bar's edge at 100. Item1 has moved from 290 to
    // 190, well inside.
    EXPECT_TRUE(namesAt({50, 100}).empty());
    EXPECT_EQ(namesAt({190, 100}), (Names{"Item1", "Bar"}));

    ScreenRect clip;
    ASSERT_TRUE(effectiveClip(*content->child(1), clip));
    // The clip is the bar's own rectangle in screen pixels, 200 by 100 around {200, 100};
    // scrolling the content does not move it.
    EXPECT_EQ(clip.min, (Vec2{100, 50}));
    EXPECT_EQ(clip.max, (Vec2{300, 150}));
}

TEST_F(UiRaycast, NestedClipsIntersect) {
    Node* outer = box("Outer", {100, 100}, {200, 200});
    outer->addComponent<RectClip>();
    Node* inner = box("Inner", {200, 200}, {200, 200}, outer);
    inner->addComponent<RectClip>();
    // Covers 0 to 300 on both axes, more than either clip. Outer allows 0 to 200 and Inner 100 to
    // 300, which leaves 100 to 200 for the item.
    Node* item = box("Item", {150, 150}, {300, 300}, inner);

    ScreenRect clip;
    ASSERT_TRUE(effectiveClip(*item, clip));
    EXPECT_EQ(clip.min, (Vec2{100, 100}));
    EXPECT_EQ(clip.max, (Vec2{200, 200}));
    EXPECT_EQ(namesAt({150, 150}), (Names{"Item", "Inner", "Outer"}));
    EXPECT_EQ(namesAt({50, 50}), (Names{"Outer"})); // outside inner
    // Inside both Inner and Item, but Outer's clip cuts its whole subtree, including the part of
    // Inner that sticks out.
    EXPECT_EQ(namesAt({250, 250}), (Names{}));      // outside outer
    // The root has no clip above it, which is reported as false, not as an empty rectangle.
    EXPECT_FALSE(effectiveClip(world.root(), clip));
}

TEST_F(UiRaycast, RotatedAndScaledRects) {
    // A bar 100 x 20 turned 45° ccw: hits follow the diagonal, not the upright box.
    Node* bar = box("Bar", {200, 200}, {100, 20});
    bar->setLocalRotation(45);
    // This point is about 42 units along the turned bar, within its half length of 50. The next
    // one, 40 to the right of the centre, lies about 28 units off the bar's axis, beyond the half
    // width of 10, though the unturned bar would contain it.
    EXPECT_EQ(namesAt({230, 230}), (Names{"Bar"}));
    EXPECT_TRUE(namesAt({240, 200}).empty());

    // A 100-unit box with its pivot at the lower left under a parent scaled by 2.
    Node* holder = world.createNode("Holder");
    holder->setLocalPosition({500, 500, 0});
    holder->setLocalScale({2, 2, 1});
    Node* sq = box("Square", {500, 500}, {100, 100}, holder);
    sq->pivot = {0, 0};
    // With the pivot at the corner and the parent's scale of 2, the square covers 500 to 700 on
    // both axes; 690 is inside, while 710 and 495 are outside.
    EXPECT_EQ(namesAt({690, 690}), (Names{"Square"}));
    EXPECT_TRUE(namesAt({710, 600}).empty());
    EXPECT_TRUE(namesAt({495, 600}).empty());

    // Mirrored (negative x scale) still hits: the rect flips to the left of the pivot.
    sq->setLocalScale({-1, 1, 1});
    // The square now covers x from 300 to 500, with y unchanged at 500 to 700.
    EXPECT_EQ(namesAt({400, 600}), (Names{"Square"}));
    EXPECT_TRUE(namesAt({600, 600}).empty());
}

} // namespace

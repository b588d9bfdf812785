// Where a link's drawing starts and ends: the pieces that cross its own two buildings are
// drawn over them with the two ports drawn again on top, so the link is seen leaving the
// output port and reaching the input port; the route itself is the routing's.

#include "map/LinkFader.h"
#include "map/MapFixture.h"
#include "support/Near.h"

#include <vector>

namespace glyph::test {
namespace {

class LinkEnds : public MapTest {
public:
    LinkEnds() {
        gm->linkEndHolder = gm->mapHolder->createChild("linkEndHolder");
        fader = gm->linkEndHolder->addComponent<LinkFader>();
        world.pool().registerTemplate("LinkCap", [](Node& parent) {
            Node* n = parent.createChild("LinkCap");
            n->addComponent<Image>();
            return n;
        });
    }

    LineBase* linked(Vec3 sourceAt, Vec3 targetAt) {
        auto* s = placeAt<BuildingSupply>("BuildingSupply", sourceAt);
        auto* c = placeAt<BuildingCurve>("BuildingCurve", targetAt);
        EXPECT_TRUE(s->Link(c));
        return s->outGoLines.empty() ? nullptr : dynamic_cast<LineBase*>(s->outGoLines[0]);
    }

    static std::vector<std::size_t> over(const LineBase& l, const Node* holder) {
        std::vector<std::size_t> out;
        for (std::size_t k = 0; k < l.lines.size(); ++k) {
            if (l.lines[k]->node().parent() == holder) {
                out.push_back(k);
            }
        }
        return out;
    }
    static std::vector<std::size_t> hidden(const LineBase& l) {
        std::vector<std::size_t> out;
        for (std::size_t k = 0; k < l.lines.size(); ++k) {
            if (l.lines[k]->node().localScale().x == 0) {
                out.push_back(k);
            }
        }
        return out;
    }

    LinkFader* fader = nullptr;
};

struct EndsCase {
    const char* what;
    Vec3 target; // the curve's place; the supply stands at the origin, its output at (0, 50)
    std::size_t segments;
    std::vector<std::size_t> over;   // drawn over the two buildings
    std::vector<std::size_t> hidden; // drawn as nothing
};

TEST_F(LinkEnds, TheEndsAreDrawnOverTheirBuildingsWithThePortsOnTop) {
    const EndsCase cases[] = {
        // Straight up: only the piece leaving the port lies on the supply.
        {"far above", {0, 300, 0}, 4, {0}, {}},
        // Leaves down through the supply's top half, comes down into the curve's centre,
        // under the curve's own output port (12), which stays in sight.
        {"below and to the right", {300, -300, 0}, 14, {0, 1, 2, 13}, {}},
        // The ports meet: the route doubles back inside the supply and shows as nothing.
        {"touching, one on the other", {0, 100, 0}, 3, {0, 1, 2}, {0, 1, 2}},
    };
    for (const EndsCase& c : cases) {
        SCOPED_TRACE(c.what);
        LineBase* l = linked({0, 0, 0}, c.target);
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(l->lines.size(), c.segments) << "the route is the routing's";
        EXPECT_EQ(over(*l, gm->linkEndHolder), c.over);
        EXPECT_EQ(hidden(*l), c.hidden);
        // Both ports again, in their linked looks, over everything the link draws there.
        const Node* out = l->caps()[0];
        const Node* in = l->caps()[1];
        ASSERT_TRUE(out && in);
        EXPECT_EQ(out->parent(), gm->linkEndHolder);
        EXPECT_GT(out->siblingIndex(), l->lines[0]->node().siblingIndex()) << "on top";
        expectNear(out->worldPosition(), l->fromPos->worldPosition());
        expectNear(in->worldPosition(), l->toPos->worldPosition());
        EXPECT_EQ(out->getComponent<Image>()->picture, gm->dotOutSprite[1]);
        EXPECT_EQ(in->getComponent<Image>()->picture, gm->dotInSprite[1]);
        const bool joined = c.hidden.size() == c.segments;
        EXPECT_EQ(in->localScale().x, joined ? LineBase::kJoinedInScale : 1.0f)
            << "meeting ports show as one joint";
        // Moved apart, the link is drawn anew with its caps following.
        l->to->node().setLocalPosition({0, 600, 0});
        l->DrawLine();
        expectNear(l->caps()[1]->worldPosition(), l->toPos->worldPosition());
        EXPECT_TRUE(hidden(*l).empty());
        l->from->UnlinkAll();
        EXPECT_EQ(world.pool().liveCount("LinkCap"), 0u) << "caps go with the link";
        EXPECT_EQ(world.pool().liveCount("Line"), 0u);
    }
}

// A cut link stays where it was drawn and fades out, then its pieces go back to the pool.
TEST_F(LinkEnds, ACutLinkFadesOut) {
    LineBase* l = linked({0, 0, 0}, {0, 300, 0});
    ASSERT_NE(l, nullptr);
    BuildingBase* s = l->from;
    BuildingBase* c = l->to;
    const std::size_t pieces = l->lines.size() + 2;
    EXPECT_FALSE(s->Link(c)) << "dropped again: cut";
    EXPECT_TRUE(s->outGoLines.empty());
    EXPECT_EQ(c->InsImage[0]->picture, gm->dotInSprite[0]) << "the port is free at once";
    EXPECT_EQ(fader->fading(), pieces);
    EXPECT_EQ(world.pool().liveCount("Line") + world.pool().liveCount("LinkCap"), pieces);

    frames(12);
    std::vector<Node*> fading;
    fader->pieces(fading);
    ASSERT_EQ(fading.size(), pieces);
    for (Node* piece : fading) {
        const float alpha = piece->getComponent<FadeGroup>()->alpha();
        EXPECT_GT(alpha, 0);
        EXPECT_LT(alpha, 1);
    }
    EXPECT_TRUE(s->Link(c)) << "linked again while the old one fades";

    frames(20);
    EXPECT_EQ(fader->fading(), 0u);
    const auto* again = dynamic_cast<LineBase*>(s->outGoLines.at(0));
    EXPECT_EQ(world.pool().liveCount("Line"), again->lines.size()) << "only the new link's";
    EXPECT_EQ(world.pool().liveCount("LinkCap"), 2u);
}

} // namespace
} // namespace glyph::test

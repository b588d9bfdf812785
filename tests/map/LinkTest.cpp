#include "map/MapFixture.h"
#include "support/Near.h"

#include <algorithm>
#include <string>
#include <vector>

namespace glyph::test {
namespace {

constexpr const char* kBlue = "VFX_Dot_Connected_Blue_dev";
constexpr const char* kPink = "VFX_Dot_Connected_Pink_dev";

class LinkTest : public MapTest {
public:
    BuildingSupply* supply(Vec3 pos) { return placeAt<BuildingSupply>("BuildingSupply", pos); }
    BuildingCurve* curve(Vec3 pos) { return placeAt<BuildingCurve>("BuildingCurve", pos); }
    BuildingFlip* flip(Vec3 pos) { return placeAt<BuildingFlip>("BuildingFlip", pos); }
    BuildingMerge* merge(Vec3 pos) { return placeAt<BuildingMerge>("BuildingMerge2", pos); }

    int linkSounds() const {
        const auto names = effectNames();
        return static_cast<int>(std::count(names.begin(), names.end(), "BuildingLink"));
    }
    std::size_t links() { return world.pool().liveCount("LineBase"); }
    std::size_t segments() { return world.pool().liveCount("Line"); }
    std::size_t effectsLive(const char* fx) { return world.pool().liveCount(fx); }
    std::size_t effectsMade(const char* fx) {
        return world.pool().liveCount(fx) + world.pool().idleCount(fx);
    }
    static const std::string& inLook(BuildingBase* b, int port) {
        return b->InsImage.at(static_cast<std::size_t>(port))->picture;
    }
    static const std::string& outLook(BuildingBase* b) { return b->OutImage->picture; }

    // A dragged copy of `b` at scene position `at`, as a press makes it.
    void dragCopyAt(BuildingBase* b, Vec3 at) {
        auto* copy = gm->SpawnItem<BuildingSupply>("BuildingSupply", gm->tempHolder);
        copy->node().setWorldPosition(at);
        b->tempClone = copy;
    }
};

// A link made by a drop: ends and port, drawn under the line holder, linked looks, both
// effects at their ports, the target recomputed, one link sound.
TEST_F(LinkTest, LinkJoinsOutputToAFreePort) {
    auto* s = supply({0, 0, 0});
    auto* c = curve({0, 300, 0});
    ASSERT_TRUE(s->Link(c));

    ASSERT_EQ(s->outGoLines.size(), 1u);
    ASSERT_EQ(c->inGoLines.size(), 1u);
    BuildingLink* link = s->outGoLines[0];
    EXPECT_EQ(c->inGoLines[0], link);
    EXPECT_EQ(link->from, s);
    EXPECT_EQ(link->fromPos, s->Out);
    EXPECT_EQ(link->to, c);
    EXPECT_EQ(link->toPos, c->Ins[0]);
    EXPECT_EQ(link->linkNode().parent(), gm->lineHolder);
    EXPECT_EQ(link->linkNode().localPosition(), (Vec3{0, 0, 0}));
    auto* line = dynamic_cast<LineBase*>(link);
    ASSERT_NE(line, nullptr);
    // Output in cell (0, 1), input in cell (0, 5): straight up, ending below the port.
    ASSERT_EQ(line->lines.size(), 4u);
    EXPECT_EQ(line->lines.front()->node().localPosition(), (Vec3{0, 50, 0}));
    EXPECT_EQ(line->lines.back()->node().localPosition(), (Vec3{0, 200, 0}));

    EXPECT_EQ(inLook(c, 0), "dot_in_linked");
    EXPECT_EQ(outLook(s), "dot_out_linked");
    EXPECT_EQ(c->outputID(), 2); // curve 1 -> 2
    EXPECT_EQ(linkSounds(), 1);

    ASSERT_EQ(gm->fxHolder->childCount(), 2u);
    const std::vector<std::pair<const char*, Node*>> fx = {{kBlue, c->Ins[0]}, {kPink, s->Out}};
    for (std::size_t k = 0; k < fx.size(); ++k) {
        Node* effect = gm->fxHolder->child(k);
        SCOPED_TRACE(fx[k].first);
        EXPECT_EQ(world.pool().templateOf(effect), fx[k].first);
        expectNear(effect->worldPosition(), fx[k].second->worldPosition());
        EXPECT_EQ(effect->worldScale(), fx[k].second->worldScale());
        EXPECT_TRUE(effect->child(0)->getComponent<ParticleEffect>()->isPlaying());
    }
}

// The effect's copy takes the port's scale in the scene, whatever the holders' scales.
TEST_F(LinkTest, EffectTakesThePortsScenePlacement) {
    gm->mapHolder->setLocalScale({2, 2, 1});
    gm->mapHolder->setLocalPosition({30, -40, 0});
    gm->fxHolder->setLocalScale({0.5f, 0.5f, 1});
    auto* s = supply({0, 0, 0});
    auto* c = curve({100, 300, 0});
    c->Ins[0]->setLocalScale({0.25f, 0.25f, 1}); // the port scaling in after placing
    ASSERT_TRUE(s->Link(c));
    Node* blue = gm->fxHolder->child(0);
    EXPECT_EQ(blue->parent(), gm->fxHolder);
    expectNear(blue->worldPosition(), c->Ins[0]->worldPosition());
    EXPECT_FLOAT_EQ(blue->worldScale().x, 0.5f);
    EXPECT_FLOAT_EQ(blue->worldScale().y, 0.5f);
}

// Dropping again on the building it feeds cuts the link; once more links again.
TEST_F(LinkTest, DroppingAgainCutsThenRelinks) {
    auto* s = supply({0, 0, 0});
    auto* c = curve({0, 300, 0});
    ASSERT_TRUE(s->Link(c));
    EXPECT_FALSE(s->Link(c));
    EXPECT_TRUE(s->outGoLines.empty());
    EXPECT_TRUE(c->inGoLines.empty());
    EXPECT_EQ(inLook(c, 0), "dot_in_free");
    EXPECT_EQ(outLook(s), "dot_out_free");
    EXPECT_EQ(c->outputID(), 0);
    EXPECT_EQ(links(), 0u);
    EXPECT_EQ(segments(), 0u);
    EXPECT_EQ(linkSounds(), 1);

    EXPECT_TRUE(s->Link(c));
    EXPECT_EQ(c->outputID(), 2);
    EXPECT_EQ(inLook(c, 0), "dot_in_linked");
    EXPECT_EQ(links(), 1u);
    EXPECT_EQ(world.pool().idleCount("LineBase"), 0u); // the first link object reused
    EXPECT_EQ(linkSounds(), 2);
}

// Dropping a building on the one that feeds it cuts that link and makes no reverse one.
TEST_F(LinkTest, DroppingOnItsSourceCutsTheReverseLink) {
    auto* s = supply({0, 0, 0});
    auto* c = curve({0, 300, 0});
    auto* f = flip({0, 600, 0});
    ASSERT_TRUE(s->Link(c));
    ASSERT_TRUE(c->Link(f));
    EXPECT_EQ(f->outputID(), 6); // ccw 2 -> 6

    EXPECT_FALSE(f->Link(c));
    EXPECT_TRUE(c->outGoLines.empty());
    EXPECT_TRUE(f->inGoLines.empty());
    EXPECT_TRUE(f->outGoLines.empty());
    EXPECT_EQ(c->inGoLines.size(), 1u); // the supply's link stays
    EXPECT_EQ(outLook(c), "dot_out_free");
    EXPECT_EQ(inLook(f, 0), "dot_in_free");
    EXPECT_EQ(f->outputID(), 0);
    EXPECT_EQ(links(), 1u);
    EXPECT_EQ(linkSounds(), 2);
}

// No free port on the target: refused before anything changes, so the building keeps
// its old link (as the loop refusal does), whether the target's ports are all taken or it
// has none.
TEST_F(LinkTest, NoFreePortIsRefusedAndTheOldLinkStays) {
    for (const bool portless : {false, true}) {
        SCOPED_TRACE(portless ? "a target without input ports" : "a target with its port taken");
        auto* a = supply({0, 0, 0});
        auto* fed = curve({0, 300, 0});
        auto* other = supply({300, 0, 0});
        BuildingBase* full = portless ? static_cast<BuildingBase*>(supply({300, 300, 0}))
                                      : static_cast<BuildingBase*>(curve({300, 300, 0}));
        ASSERT_TRUE(a->Link(fed));
        if (!portless) {
            ASSERT_TRUE(other->Link(full));
        }
        const std::size_t linksBefore = links();
        const std::size_t fxBefore = effectsMade(kBlue) + effectsMade(kPink);
        const int soundsBefore = linkSounds();
        BuildingLink* kept = a->outGoLines.at(0);

        EXPECT_FALSE(a->Link(full));
        ASSERT_EQ(a->outGoLines.size(), 1u);
        EXPECT_EQ(a->outGoLines[0], kept);
        EXPECT_EQ(fed->inGoLines, std::vector<BuildingLink*>{kept});
        EXPECT_EQ(fed->outputID(), 2);
        EXPECT_EQ(inLook(fed, 0), "dot_in_linked");
        EXPECT_EQ(outLook(a), "dot_out_linked");
        EXPECT_EQ(full->inGoLines.size(), portless ? 0u : 1u);
        EXPECT_EQ(links(), linksBefore);
        EXPECT_EQ(effectsMade(kBlue) + effectsMade(kPink), fxBefore);
        EXPECT_EQ(linkSounds(), soundsBefore);
        for (BuildingBase* b : {static_cast<BuildingBase*>(a), static_cast<BuildingBase*>(fed),
                                static_cast<BuildingBase*>(other), full}) {
            b->OnRemove();
            gm->DespawnItem(&b->node());
        }
        gm->buildingGames.clear();
    }
}

// Refusals that change nothing at all: no target, no output port.
TEST_F(LinkTest, NothingToLinkIsRefused) {
    auto* c = curve({0, 300, 0});
    EXPECT_FALSE(c->Link(nullptr));
    auto* s = supply({0, 0, 0});
    s->Out = nullptr;
    EXPECT_FALSE(s->Link(c));
    EXPECT_TRUE(c->inGoLines.empty());
    EXPECT_EQ(links(), 0u);
    EXPECT_EQ(linkSounds(), 0);
}

// The free port nearest the dragged copy (in the scene), ties to the earlier port.
TEST_F(LinkTest, NearestFreePortWithTiesToTheEarlier) {
    struct Case {
        const char* what;
        bool drag;
        float copyX; // the copy's x offset from the merge's centre, at the ports' height
        bool port0Taken;
        int expectedPort;
    };
    const std::vector<Case> cases = {
        {"no copy: first free port", false, 0, false, 0},
        {"copy nearer port 1", true, 20, false, 1},
        {"copy nearer port 0", true, -20, false, 0},
        {"equal distance: the earlier", true, 0, false, 0},
        {"nearest port taken: the free one", true, -20, true, 1},
    };
    float x = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto* m = merge({x, 300, 0});
        if (k.port0Taken) {
            auto* feeder = supply({x - 300, 0, 0});
            feeder->AutoLink(m);
            ASSERT_EQ(m->inGoLines[0]->toPos, m->Ins[0]);
        }
        auto* s = supply({x, 0, 0});
        if (k.drag) {
            const Vec3 centre = m->node().worldPosition();
            dragCopyAt(s, {centre.x + k.copyX, m->Ins[0]->worldPosition().y, 0});
        }
        ASSERT_TRUE(s->Link(m));
        ASSERT_EQ(s->outGoLines.size(), 1u);
        EXPECT_EQ(s->outGoLines[0]->toPos, m->Ins[static_cast<std::size_t>(k.expectedPort)]);
        EXPECT_EQ(inLook(m, k.expectedPort), "dot_in_linked");
        if (!k.port0Taken) {
            EXPECT_EQ(inLook(m, 1 - k.expectedPort), "dot_in_free"); // untouched
        }
        x += 400;
    }
}

// A link that would close a loop of three or more is refused and changes nothing: the
// building keeps its old link, no effect or sound plays.
TEST_F(LinkTest, LoopOfThreeOrMoreIsRefusedAndChangesNothing) {
    for (int length : {3, 4}) {
        SCOPED_TRACE(length);
        const float x = 500.0f * length;
        auto* s = supply({x, -300, 0});
        // The loop's first building has a free port: only the loop test can refuse.
        std::vector<BuildingBase*> chain = {merge({x, 0, 0})};
        for (int k = 1; k < length; ++k) {
            chain.push_back(curve({x, 300.0f * k, 0}));
        }
        ASSERT_TRUE(s->Link(chain[0]));
        for (int k = 0; k + 1 < length; ++k) {
            ASSERT_TRUE(chain[k]->Link(chain[k + 1]));
        }
        // The last one also feeds a building off the chain: that link must survive.
        auto* side = flip({x + 200, 300.0f * length, 0});
        ASSERT_TRUE(chain.back()->Link(side));
        BuildingLink* old = chain.back()->outGoLines[0];
        const int sounds = linkSounds();
        const std::size_t linksBefore = links();
        const std::size_t segmentsBefore = segments();
        const std::size_t fxBefore = effectsMade(kBlue) + effectsMade(kPink);
        const int sideOut = side->outputID();

        dragCopyAt(chain.back(), chain[0]->node().worldPosition());
        EXPECT_FALSE(chain.back()->Link(chain[0]));
        EXPECT_EQ(chain.back()->outGoLines, std::vector<BuildingLink*>{old});
        EXPECT_EQ(chain[0]->inGoLines.size(), 1u);
        EXPECT_EQ(chain[0]->inGoLines[0]->from, s);
        EXPECT_EQ(outLook(chain.back()), "dot_out_linked");
        EXPECT_EQ(side->outputID(), sideOut);
        EXPECT_EQ(links(), linksBefore);
        EXPECT_EQ(segments(), segmentsBefore);
        EXPECT_EQ(effectsMade(kBlue) + effectsMade(kPink), fxBefore);
        EXPECT_EQ(linkSounds(), sounds);
    }
}

// Linking past a building downstream closes no loop: allowed, the old link moves.
TEST_F(LinkTest, LinkingFurtherDownstreamIsNoLoop) {
    auto* s = supply({0, -300, 0});
    auto* a = curve({0, 0, 0});
    auto* b = curve({0, 300, 0});
    auto* m = merge({0, 600, 0});
    ASSERT_TRUE(s->Link(a));
    ASSERT_TRUE(a->Link(b));
    ASSERT_TRUE(b->Link(m));
    EXPECT_TRUE(a->Link(m));
    ASSERT_EQ(a->outGoLines.size(), 1u);
    EXPECT_EQ(a->outGoLines[0]->to, m);
    EXPECT_EQ(a->outGoLines[0]->toPos, m->Ins[1]);
    EXPECT_TRUE(b->inGoLines.empty());
    EXPECT_EQ(linkSounds(), 4);
}

// The tutorial's link: first free port even with a copy near another, no removal of an
// existing link, no sound; looks, effects and recomputing as for a drop.
TEST_F(LinkTest, AutoLinkTakesTheFirstFreePortQuietly) {
    auto* s = supply({0, 0, 0});
    auto* m = merge({0, 300, 0});
    auto* c = curve({300, 300, 0});
    dragCopyAt(s, m->Ins[1]->worldPosition());
    s->AutoLink(m);
    s->AutoLink(c);
    ASSERT_EQ(s->outGoLines.size(), 2u);
    EXPECT_EQ(m->inGoLines[0]->toPos, m->Ins[0]);
    EXPECT_EQ(inLook(m, 0), "dot_in_linked");
    EXPECT_EQ(outLook(s), "dot_out_linked");
    EXPECT_EQ(c->outputID(), 2);
    EXPECT_EQ(effectsLive(kBlue), 2u);
    EXPECT_EQ(effectsLive(kPink), 2u);
    EXPECT_EQ(linkSounds(), 0);

    // With two links out, the output port stays linked until the last goes.
    s->Unlink(s->outGoLines[0]);
    EXPECT_EQ(outLook(s), "dot_out_linked");
    EXPECT_EQ(inLook(m, 0), "dot_in_free");
    s->Unlink(s->outGoLines[0]);
    EXPECT_EQ(outLook(s), "dot_out_free");
    EXPECT_EQ(c->outputID(), 0);
    EXPECT_EQ(links(), 0u);
}

// Removing a link frees the port, recomputes the target and makes a result downstream
// incomplete; the link and its segments go back to the pool.
TEST_F(LinkTest, UnlinkFreesThePortAndRecomputes) {
    auto* s = supply({0, 0, 0});
    BuildingResult* r = result(1, 0);
    r->node().setLocalPosition({0, 300, 0});
    ASSERT_TRUE(s->Link(r));
    EXPECT_TRUE(r->isComplete());
    s->Unlink(s->outGoLines[0]);
    EXPECT_FALSE(r->isComplete());
    EXPECT_TRUE(r->inGoLines.empty());
    EXPECT_EQ(links(), 0u);
    EXPECT_EQ(segments(), 0u);
    // A link that is not this building's own is left alone.
    auto* c = curve({300, 300, 0});
    ASSERT_TRUE(s->Link(c));
    auto* other = supply({300, 0, 0});
    other->Unlink(c->inGoLines[0]);
    EXPECT_EQ(c->inGoLines.size(), 1u);
    EXPECT_EQ(links(), 1u);
}

// Every link in and out of a building goes; its neighbours recompute and show free ports.
TEST_F(LinkTest, UnlinkAllTakesEveryLinkAway) {
    auto* s1 = supply({0, 0, 0});
    auto* s2 = supply({300, 0, 0});
    auto* c = curve({0, 300, 0});
    auto* m = merge({150, 600, 0});
    auto* f = flip({150, 900, 0});
    ASSERT_TRUE(s1->Link(c));
    ASSERT_TRUE(c->Link(m));
    ASSERT_TRUE(s2->Link(m));
    ASSERT_TRUE(m->Link(f));
    m->UnlinkAll();
    EXPECT_TRUE(m->inGoLines.empty());
    EXPECT_TRUE(m->outGoLines.empty());
    EXPECT_TRUE(c->outGoLines.empty());
    EXPECT_TRUE(s2->outGoLines.empty());
    EXPECT_TRUE(f->inGoLines.empty());
    EXPECT_EQ(outLook(c), "dot_out_free");
    EXPECT_EQ(outLook(s2), "dot_out_free");
    EXPECT_EQ(inLook(f, 0), "dot_in_free");
    EXPECT_EQ(inLook(m, 0), "dot_in_free");
    EXPECT_EQ(inLook(m, 1), "dot_in_free");
    EXPECT_EQ(f->outputID(), 0);
    EXPECT_EQ(links(), 1u); // the supply's link to the curve
}

// A connection effect stays while its particles live and goes back to the pool after.
TEST_F(LinkTest, EffectGoesBackWhenItsParticlesEnd) {
    for (const char* fx : {kBlue, kPink}) {
        world.pool().registerTemplate(fx, [fx](Node& parent) {
            Node* n = parent.createChild(fx);
            ParticleEffect::Settings settings;
            settings.emissionRate = 20;
            settings.duration = 0.2f;
            settings.lifetime = 0.3f;
            n->createChild("Particles")->addComponent<ParticleEffect>(settings);
            return n;
        });
    }
    auto* s = supply({0, 0, 0});
    auto* c = curve({0, 300, 0});
    ASSERT_TRUE(s->Link(c));
    frames(6); // 0.1 s: still emitting
    EXPECT_EQ(effectsLive(kBlue), 1u);
    EXPECT_EQ(effectsLive(kPink), 1u);
    frames(30); // 0.6 s: emission over at 0.2, the last particle gone by 0.5
    EXPECT_EQ(effectsLive(kBlue), 0u);
    EXPECT_EQ(effectsLive(kPink), 0u);
    EXPECT_EQ(gm->fxHolder->childCount(), 0u);

    // Links all game long: the same two copies serve every one.
    for (int k = 0; k < 40; ++k) {
        s->Link(c); // cuts, then links, and so on
        frames(45);
    }
    EXPECT_EQ(effectsMade(kBlue), 1u);
    EXPECT_EQ(effectsMade(kPink), 1u);
    EXPECT_EQ(linkSounds(), 21);
}

// An effect authored to emit until stopped is stopped and still comes back.
TEST_F(LinkTest, EndlessEffectIsStoppedAndComesBack) {
    auto* s = supply({0, 0, 0});
    auto* c = curve({0, 300, 0});
    ASSERT_TRUE(s->Link(c));
    frames(30);
    EXPECT_EQ(effectsLive(kBlue), 1u);
    frames(150); // stopped after 1 s, its particles (1 s each) gone by 2 s
    EXPECT_EQ(effectsLive(kBlue), 0u);
    EXPECT_EQ(effectsLive(kPink), 0u);
    for (int k = 0; k < 10; ++k) {
        s->Link(c);
        frames(150);
    }
    EXPECT_EQ(effectsMade(kBlue), 1u);
    EXPECT_EQ(effectsMade(kPink), 1u);
}

// A building removed from under the effect (the map cleared) leaves no stale copy.
TEST_F(LinkTest, EffectGivenBackEarlyIsReusedCleanly) {
    auto* s = supply({0, 0, 0});
    auto* c = curve({0, 300, 0});
    ASSERT_TRUE(s->Link(c));
    while (gm->fxHolder->childCount() > 0) {
        gm->DespawnItem(gm->fxHolder->child(0));
    }
    frames(200);
    EXPECT_FALSE(s->Link(c)); // cut
    EXPECT_TRUE(s->Link(c));
    EXPECT_EQ(effectsLive(kBlue), 1u);
    EXPECT_EQ(effectsMade(kBlue), 1u);
    frames(200);
    EXPECT_EQ(effectsLive(kBlue), 0u);
}

} // namespace
} // namespace glyph::test

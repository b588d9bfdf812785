// Letter tokens on the virtual clock, 60 frames a second: link tokens, output puffs and the
// home conveyors.
#include "map/TokenFixture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace glyph::test {
namespace {

Character* asCharacter(BuildingToken* token) {
    return dynamic_cast<Character*>(token);
}

float alphaOf(const Character* c) {
    return c->opacity->alpha();
}

Node& nodeOf(Character* c) {
    return c->node();
}
Node& nodeOf(CharacterUI* c) {
    return c->node();
}
Node& nodeOf(BuildingToken* t) {
    return t->tokenNode();
}

// Every listed token is live on its owner's node, and listed once.
template <class T> void expectLive(TokenTest& t, const std::vector<T*>& list, const Node* parent) {
    std::set<const T*> seen;
    for (T* token : list) {
        EXPECT_FALSE(t.world.pool().isIdle(&nodeOf(token)));
        EXPECT_EQ(nodeOf(token).parent(), parent);
        EXPECT_TRUE(seen.insert(token).second) << "listed twice";
    }
}

bool listed(const LineBase* l, const Character* c) {
    return std::find(l->characters.begin(), l->characters.end(), c) != l->characters.end();
}

// --- link tokens ---

TEST_F(TokenTest, LinkTokenHopsTwiceThenPausesAndEndsInThePort) {
    LineBase* l = supplyColumn(4);
    l->PlayAnim();
    ASSERT_EQ(l->characters.size(), 1u);
    Character* first = l->characters[0];
    EXPECT_EQ(first->node().parent(), &l->node());
    EXPECT_EQ(first->CharID, 1);
    EXPECT_EQ(first->node().localPosition(), segmentAt(l, 0));

    // First and last frame on each segment.
    int reached[4] = {0, -1, -1, -1};
    int left[4] = {-1, -1, -1, -1};
    int removed = -1;
    Character* second = nullptr;
    for (int f = 1; f <= 60 && removed < 0; ++f) {
        frames(1);
        if (!listed(l, first)) {
            removed = f;
            break;
        }
        for (int s = 0; s < 4; ++s) {
            const bool on = first->node().localPosition() == segmentAt(l, s);
            if (on && reached[s] < 0) {
                reached[s] = f;
            }
            if (!on && reached[s] >= 0 && left[s] < 0) {
                left[s] = f;
            }
        }
        if (f == 35) {
            EXPECT_EQ(l->characters.size(), 1u);
        }
        if (f == 36) {
            ASSERT_EQ(l->characters.size(), 2u); // the next one leaves with the period
            second = l->characters[1];
            EXPECT_EQ(second->node().localPosition(), segmentAt(l, 0));
        }
        if (f == 45) {
            EXPECT_EQ(second->node().localPosition(), segmentAt(l, 1));
        }
    }
    EXPECT_EQ(reached[1], 9);  // 0.15 s
    EXPECT_EQ(left[1], 28);    // rests 0.3 s
    EXPECT_EQ(reached[2], 36); // 0.6 s
    EXPECT_EQ(reached[3], 45); // 0.75 s
    EXPECT_EQ(removed, 54);    // the port at 0.9 s
    EXPECT_TRUE(idle(first));
    EXPECT_EQ(l->characters.size(), 1u);
    EXPECT_EQ(l->characters[0], second);
}

TEST_F(TokenTest, ArrivalTimeFollowsTheSegmentCount) {
    struct Case {
        int segments;
        int arrivalFrame; // 0.15 k + 0.3 floor((k - 1) / 2) seconds
    };
    const Case cases[] = {{1, 9}, {2, 18}, {3, 45}, {4, 54}, {5, 81}};
    std::vector<LineBase*> links;
    std::vector<Character*> firsts;
    for (const Case& c : cases) {
        LineBase* l = supplyColumn(c.segments, 300.0f * static_cast<float>(links.size()));
        l->PlayAnim();
        links.push_back(l);
        firsts.push_back(l->characters.at(0));
    }
    std::vector<int> arrived(links.size(), -1);
    std::vector<Vec3> lastSeen(links.size());
    for (int f = 1; f <= 90; ++f) {
        frames(1);
        for (std::size_t i = 0; i < links.size(); ++i) {
            if (arrived[i] < 0 && !listed(links[i], firsts[i])) {
                arrived[i] = f;
                EXPECT_TRUE(idle(firsts[i]));
            } else if (arrived[i] < 0) {
                lastSeen[i] = firsts[i]->node().localPosition();
            }
        }
    }
    for (std::size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(cases[i].segments);
        EXPECT_EQ(arrived[i], cases[i].arrivalFrame);
        // The frame before, it is on its way from the last segment into the port.
        EXPECT_NE(lastSeen[i], segmentAt(links[i], cases[i].segments - 1));
        EXPECT_NE(lastSeen[i], portOf(links[i]));
    }
}

TEST_F(TokenTest, UnfedSourceSendsNothingUntilFedThenOnItsNextTick) {
    BuildingFlip* flip = quietAt<BuildingFlip>("BuildingFlip", {0, 0, 0});
    BuildingCurve* curve = quietAt<BuildingCurve>("BuildingCurve", {0, 200, 0});
    LineBase* l = column(flip, curve, 2);
    l->PlayAnim();
    for (int f = 1; f <= 60; ++f) {
        frames(1);
        ASSERT_TRUE(l->characters.empty()) << "frame " << f;
    }
    BuildingSupply* feed = quietAt<BuildingSupply>("BuildingSupply", {-300, -300, 0});
    column(feed, flip, 1); // fed from frame 60; the link ticks at 72
    frames(11);
    EXPECT_TRUE(l->characters.empty());
    frames(1);
    ASSERT_EQ(l->characters.size(), 1u);
    EXPECT_EQ(l->characters[0]->CharID, 5); // the flip's turn of the supply's letter
    EXPECT_EQ(l->characters[0]->Icon->picture, "letter5");
}

// Redrawing (PlayAnim) and stopping (StopAnim) take every token back at once; none of the
// stopped motions goes on to move or give back a copy the pool hands out again.
TEST_F(TokenTest, RedrawAndStopTakeTokensBackWithoutFinishingThem) {
    LineBase* l = supplyColumn(4);
    l->PlayAnim();
    frames(40); // two in flight: one past segment 2, one just started
    std::vector<Character*> old = l->characters;
    ASSERT_EQ(old.size(), 2u);

    l->PlayAnim();
    ASSERT_EQ(l->characters.size(), 1u);
    Character* fresh = l->characters[0];
    EXPECT_EQ(fresh->node().localPosition(), segmentAt(l, 0));
    for (Character* c : old) {
        EXPECT_TRUE(c == fresh || idle(c));
    }
    for (int f = 1; f < 54; ++f) {
        frames(1);
        expectLive(*this, l->characters, &l->node());
        ASSERT_TRUE(listed(l, fresh)) << "gone early at frame " << f;
    }
    frames(1);
    EXPECT_FALSE(listed(l, fresh)); // its own arrival, 0.9 s after the redraw

    frames(20);
    old = l->characters;
    ASSERT_FALSE(old.empty());
    l->StopAnim();
    EXPECT_TRUE(l->characters.empty());
    for (Character* c : old) {
        EXPECT_TRUE(idle(c));
    }
    // The same copies come back as puffs of the target; the link stays quiet.
    target->restartPuffs();
    for (int f = 1; f <= 120; ++f) {
        frames(1);
        EXPECT_TRUE(l->characters.empty());
        expectLive(*this, target->characters, target->AnimHolder);
    }
    EXPECT_FALSE(target->characters.empty());
}

TEST_F(TokenTest, IconShowsTheLetterOrNothingOutsideTheList) {
    struct Case {
        int letter;
        const char* picture;
    };
    const Case cases[] = {{1, "letter1"}, {0, "letter0"}, {39, "letter39"}, {40, ""}, {-1, ""}};
    LineBase* l = supplyColumn(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        supply->outputID(c.letter);
        Character* token = l->SpawnCharacter();
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(token->CharID, c.letter);
        EXPECT_EQ(token->Icon->picture, c.picture);
        EXPECT_EQ(token->Icon->enabled(), *c.picture != '\0');
        BuildingToken* puff = supply->SpawnCharacter();
        ASSERT_NE(puff, nullptr);
        EXPECT_EQ(asCharacter(puff)->Icon->picture, c.picture);
    }
    frames(60);
    EXPECT_TRUE(l->characters.empty());
    EXPECT_TRUE(supply->characters.empty());
}

TEST_F(TokenTest, NothingToRunOnSpawnsNothing) {
    LineBase* bare = supplyColumn(0);
    bare->PlayAnim();
    LineBaseUI* none = conveyor(0, 3);
    none->Init(gm);
    LineBaseUI* one = conveyor(1, 3); // its token is at the end of the ride at once
    one->Init(gm);
    for (int f = 0; f < 60; ++f) {
        EXPECT_TRUE(bare->characters.empty());
        EXPECT_TRUE(none->characters.empty());
        EXPECT_TRUE(one->characters.empty());
        frames(1);
    }
    EXPECT_EQ(world.pool().liveCount("Character"), 0u);
    EXPECT_EQ(world.pool().liveCount("CharacterUI"), 0u);
}

// --- output puffs ---

TEST_F(TokenTest, PuffDropsOneFrameAfterPlacementDriftsAndFades) {
    BuildingSupply* b = quietAt<BuildingSupply>("BuildingSupply", {0, 0, 0});
    b->restartPuffs(); // what placing it on the map does
    EXPECT_TRUE(b->characters.empty());
    frames(1);
    ASSERT_EQ(b->characters.size(), 1u);
    Character* puff = asCharacter(b->characters[0]);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->node().parent(), b->AnimHolder);
    EXPECT_EQ(puff->node().localPosition(), b->Out->localPosition());
    EXPECT_EQ(puff->CharID, 1);
    EXPECT_EQ(alphaOf(puff), 1.0f);

    for (int f = 2; f <= 54; ++f) {
        frames(1);
        ASSERT_EQ(b->characters[0], puff);
        EXPECT_EQ(b->characters.size(), f < 37 ? 1u : 2u) << "frame " << f;
    }
    EXPECT_EQ(b->characters[0], puff); // still drifting at frame 54
    EXPECT_GT(alphaOf(puff), 0.0f);
    frames(1); // 0.9 s after it dropped
    ASSERT_EQ(b->characters.size(), 1u);
    EXPECT_NE(b->characters[0], puff);
    EXPECT_TRUE(idle(puff));
    EXPECT_EQ(alphaOf(puff), 0.0f);
}

// Wherever a puff ends, it ends 50 to 75 units below the port and -20 to 19 across.
TEST_F(TokenTest, PuffsEndWithinTheirDriftRange) {
    BuildingSupply* b = quietAt<BuildingSupply>("BuildingSupply", {100, 200, 0});
    b->restartPuffs();
    std::vector<std::pair<BuildingToken*, int>> flying;
    std::set<int> dxs, dys;
    const Vec3 port = b->AnimHolder->worldPosition() + b->Out->localPosition();
    for (int f = 1; f <= 300 * 36; ++f) {
        frames(1);
        for (auto it = flying.begin(); it != flying.end();) {
            if (std::find(b->characters.begin(), b->characters.end(), it->first) !=
                b->characters.end()) {
                ++it;
                continue;
            }
            Character* c = asCharacter(it->first);
            EXPECT_EQ(f - it->second, 54) << "puff of frame " << it->second;
            EXPECT_EQ(alphaOf(c), 0.0f);
            const Vec3 end = c->node().worldPosition() - port; // kept as it is given back
            const float dx = std::round(end.x), dy = std::round(end.y);
            EXPECT_NEAR(end.x, dx, 1e-3);
            EXPECT_NEAR(end.y, dy, 1e-3);
            EXPECT_GE(dy, -75);
            EXPECT_LE(dy, -50);
            EXPECT_GE(dx, -20);
            EXPECT_LE(dx, 19);
            dxs.insert(static_cast<int>(dx));
            dys.insert(static_cast<int>(dy));
            it = flying.erase(it);
        }
        for (BuildingToken* t : b->characters) {
            if (std::none_of(flying.begin(), flying.end(),
                             [t](const auto& p) { return p.first == t; })) {
                flying.emplace_back(t, f);
            }
        }
    }
    // 300 puffs reach both ends of both ranges.
    EXPECT_EQ(*dys.begin(), -74);
    EXPECT_EQ(*dys.rbegin(), -50);
    EXPECT_EQ(*dxs.begin(), -20);
    EXPECT_EQ(*dxs.rbegin(), 19);
}

TEST_F(TokenTest, OnlyAFedUnlinkedOutputPuffs) {
    BuildingSupply* fed = quietAt<BuildingSupply>("BuildingSupply", {0, 0, 0});
    BuildingSupply* noOut = quietAt<BuildingSupply>("BuildingSupply", {300, 0, 0});
    noOut->Out = nullptr;
    BuildingFlip* unfed = quietAt<BuildingFlip>("BuildingFlip", {600, 0, 0});
    BuildingSupply* linked = quietAt<BuildingSupply>("BuildingSupply", {900, 0, 0});
    BuildingCurve* sink = quietAt<BuildingCurve>("BuildingCurve", {900, 200, 0});
    for (BuildingBase* b : std::vector<BuildingBase*>{fed, noOut, unfed, linked}) {
        b->restartPuffs();
    }
    frames(10); // one puff of `linked` in flight, then its output is linked
    EXPECT_EQ(linked->characters.size(), 1u);
    column(linked, sink, 2);
    sink->stopPuffs();
    std::size_t most = 0;
    for (int f = 11; f <= 120; ++f) {
        frames(1);
        EXPECT_TRUE(noOut->characters.empty());
        EXPECT_TRUE(unfed->characters.empty());
        EXPECT_EQ(linked->characters.size(), f < 55 ? 1u : 0u) << "frame " << f;
        most = std::max(most, fed->characters.size());
    }
    EXPECT_EQ(most, 2u); // 0.9 s of drift, one every 0.6 s
}

TEST_F(TokenTest, StopPuffsTakesThemBackAndEndsTheRoutine) {
    BuildingSupply* b = quietAt<BuildingSupply>("BuildingSupply", {0, 0, 0});
    b->restartPuffs();
    frames(40);
    std::vector<BuildingToken*> old = b->characters;
    ASSERT_EQ(old.size(), 2u);
    b->stopPuffs(); // what taking it off the map does
    EXPECT_TRUE(b->characters.empty());
    for (BuildingToken* t : old) {
        EXPECT_TRUE(idle(asCharacter(t)));
    }
    // The copies come back as link tokens; the stopped drifts must not take them away.
    LineBase* l = supplyColumn(4, 300);
    l->PlayAnim();
    for (int f = 1; f <= 120; ++f) {
        frames(1);
        EXPECT_TRUE(b->characters.empty());
        expectLive(*this, l->characters, &l->node());
        if (f < 54) {
            ASSERT_EQ(l->characters.size(), f < 36 ? 1u : 2u) << "frame " << f;
        }
    }
    b->restartPuffs(); // placed again
    frames(1);
    EXPECT_EQ(b->characters.size(), 1u);
}

// --- home conveyors ---

TEST_F(TokenTest, ConveyorTokensGlideOneSegmentAPeriodAndVanishAtTheEnd) {
    LineBaseUI* c = conveyor(4, 3);
    c->Init(gm);
    ASSERT_EQ(c->characters.size(), 1u);
    CharacterUI* first = c->characters[0];
    EXPECT_EQ(first->node().parent(), &c->node());
    EXPECT_EQ(first->node().localPosition(), c->lines[0]->node().localPosition());
    EXPECT_EQ(first->Icon->picture, "letter3");

    for (int hop = 1; hop <= 3; ++hop) {
        frames(26);
        EXPECT_NE(first->node().localPosition(), c->lines[hop]->node().localPosition());
        frames(1); // every 0.45 s
        if (hop < 3) {
            EXPECT_EQ(first->node().localPosition(), c->lines[hop]->node().localPosition());
        }
        // A new one at the start each period, the others a segment further on each.
        const std::size_t expected = hop < 3 ? static_cast<std::size_t>(hop) + 1 : 3u;
        ASSERT_EQ(c->characters.size(), expected) << "hop " << hop;
        EXPECT_EQ(c->characters.back()->node().localPosition(),
                  c->lines[0]->node().localPosition());
    }
    EXPECT_TRUE(idle(first)); // gone on reaching the last segment

    std::vector<CharacterUI*> flying = c->characters;
    c->StopAnim(); // the home screen hides
    EXPECT_TRUE(c->characters.empty());
    for (CharacterUI* t : flying) {
        EXPECT_TRUE(idle(t));
    }
    frames(60);
    EXPECT_TRUE(c->characters.empty());

    c->Init(gm); // shown again
    ASSERT_EQ(c->characters.size(), 1u);
    EXPECT_EQ(c->characters[0]->node().localPosition(), c->lines[0]->node().localPosition());
    frames(27 * 4);
    expectLive(*this, c->characters, &c->node());
    EXPECT_EQ(c->characters.size(), 3u);
}

TEST_F(TokenTest, ConveyorLetterOutsideTheListShowsNothing) {
    LineBaseUI* c = conveyor(3, 40);
    c->Init(gm);
    ASSERT_EQ(c->characters.size(), 1u);
    EXPECT_EQ(c->characters[0]->Icon->picture, "");
    EXPECT_FALSE(c->characters[0]->Icon->enabled());
}

} // namespace
} // namespace glyph::test

// Letter tokens, and the map they run on, touch no heap in steady play once the pool is
// warm. This file replaces the program's operator new (support/CountingNew.h): keep it the
// only one in test_map that does.
#include "map/TokenFixture.h"
#include "platform/pool/ObjectPool.h"
#include "support/CountingNew.h"

#include <vector>

namespace glyph::test {
namespace {

using heapcount::allocations;
using heapcount::counting;

TEST_F(TokenTest, TokensFlowWithoutAllocatingOnceWarm) {
    LineBase* l = supplyColumn(7); // its target's output is free: it puffs
    target->restartPuffs();
    l->PlayAnim();
    LineBaseUI* home = conveyor(5, 3);
    home->Init(gm);
    frames(3 * 60);

    long spawned = 0;
    const Character* lastToken = l->characters.back();
    const BuildingToken* lastPuff = target->characters.back();
    allocations = 0;
    for (int f = 0; f < 5 * 60; ++f) {
        counting = true;
        frames(1);
        counting = false;
        if (l->characters.back() != lastToken) {
            lastToken = l->characters.back();
            ++spawned;
        }
        if (!target->characters.empty() && target->characters.back() != lastPuff) {
            lastPuff = target->characters.back();
            ++spawned;
        }
    }
    EXPECT_EQ(allocations.exchange(0), 0) << "heap allocations in 5 s of warm token play";
    EXPECT_GE(spawned, 15); // tokens and puffs really went on being made
    EXPECT_FALSE(home->characters.empty());
}

// A small map in steady play: two supplies feed a merge, one through a flip, over links the
// map routes itself; the merge's free output puffs, the buildings run their per-frame
// calls, the connection effects have gone back to the pool. Nothing touches the heap, and
// nothing is made anew: the pool's copies are the same ones all along.
TEST_F(TokenTest, AMapInSteadyPlayAllocatesNothing) {
    auto* left = placeAt<BuildingSupply>("BuildingSupply", {-200, -400, 0});
    auto* right = placeAt<BuildingSupply>("BuildingSupply", {200, -400, 0});
    auto* flip = placeAt<BuildingFlip>("BuildingFlip", {-200, -100, 0});
    auto* merge = placeAt<BuildingMerge>("BuildingMerge2", {0, 300, 0});
    left->AutoLink(flip);
    flip->AutoLink(merge);
    right->AutoLink(merge);
    std::vector<LineBase*> links;
    for (BuildingBase* b : {static_cast<BuildingBase*>(left), static_cast<BuildingBase*>(flip),
                            static_cast<BuildingBase*>(right)}) {
        ASSERT_EQ(b->outGoLines.size(), 1u);
        links.push_back(dynamic_cast<LineBase*>(b->outGoLines.front()));
        ASSERT_NE(links.back(), nullptr);
        ASSERT_GE(links.back()->lines.size(), 4u);
    }
    ASSERT_TRUE(merge->isHaveInput());
    frames(15 * 60);

    ObjectPool& pool = world.pool();
    const std::size_t tokenCopies = pool.liveCount("Character") + pool.idleCount("Character");
    std::size_t arrived = 0;
    std::size_t puffs = 0;
    allocations = 0;
    for (int f = 0; f < 5 * 60; ++f) {
        const Character* first = links[2]->characters.empty() ? nullptr : links[2]->characters[0];
        const std::size_t puffsBefore = merge->characters.size();
        counting = true;
        frames(1);
        counting = false;
        arrived += !links[2]->characters.empty() && links[2]->characters[0] != first;
        puffs += merge->characters.size() > puffsBefore;
    }
    EXPECT_EQ(allocations.exchange(0), 0) << "heap allocations in 5 s of steady map play";
    EXPECT_EQ(pool.liveCount("Character") + pool.idleCount("Character"), tokenCopies);
    EXPECT_GE(arrived, 5u); // letters really reached the merge
    EXPECT_GE(puffs, 5u);   // and it puffed
    for (const LineBase* l : links) {
        EXPECT_FALSE(l->characters.empty());
    }
    for (const char* fx : {"VFX_Dot_Connected_Blue_dev", "VFX_Dot_Connected_Pink_dev"}) {
        EXPECT_EQ(pool.liveCount(fx), 0u) << fx;
    }
}

} // namespace
} // namespace glyph::test

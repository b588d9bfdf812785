// Letter tokens in steady play touch no heap once the pool is warm. This file replaces the
// program's operator new (support/CountingNew.h): keep it the only one in test_map that does.
#include "map/TokenFixture.h"
#include "support/CountingNew.h"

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

} // namespace
} // namespace glyph::test

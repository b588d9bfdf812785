#include "map/MapFixture.h"

namespace glyph::test {
namespace {

// The fixture's pieces come out of the pool wired: the map tests rely on it.
TEST_F(MapTest, PiecesComeOutOfThePoolWired) {
    BuildingFlip* flip = placeAt<BuildingFlip>("BuildingFlip", {0, 0, 0});
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->Ins.size(), 1u);
    EXPECT_EQ(flip->node().parent(), gm->buildingHolder);
    Line* line = gm->SpawnItem<Line>("Line", gm->lineHolder);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->visualState->lookCount(), 6);
    EXPECT_NE(gm->SpawnItem<Character>("Character", gm->lineHolder), nullptr);
    EXPECT_NE(gm->SpawnItem<LineBase>("LineBase", gm->lineHolder), nullptr);
}

} // namespace
} // namespace glyph::test

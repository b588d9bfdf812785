#include "map/LineRoute.h"
#include "map/MapFixture.h"

#include <string>
#include <vector>

namespace glyph::test {
namespace {

// One route from an output port in cell (0, 0): the input port's cell, the middle pattern,
// and the segments with their directions and looks, in order.
struct RouteCase {
    GridCell input;
    RoutePattern pattern;
    std::vector<GridCell> cells;
    std::vector<int> directions;
    std::vector<int> looks;
};

std::vector<RouteSegment> expected(const RouteCase& rc) {
    std::vector<RouteSegment> out;
    for (std::size_t k = 0; k < rc.cells.size(); ++k) {
        out.push_back({rc.cells[k].i, rc.cells[k].j, rc.directions[k], rc.looks[k]});
    }
    return out;
}

const std::vector<RouteCase>& routeCases() {
    using P = RoutePattern;
    static const std::vector<RouteCase> cases = {
        {{3, 5},
         P::Case1,
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {3, 3}, {3, 4}},
         {0, 0, -90, -90, -90, 0, 0, 0},
         {0, 2, 3, 0, 1, 3, 0, 0}},
        {{3, 0},
         P::Case0,
         {{0, 0}, {0, -1}, {1, -1}, {2, -1}, {3, -1}},
         {180, -90, -90, -90, 0},
         {1, 3, 0, 1, 3}},
        {{3, -5},
         P::Case1,
         {{0, 0}, {0, -1}, {0, -2}, {1, -2}, {2, -2}, {3, -2}, {3, -3}, {3, -4}},
         {180, 180, -90, -90, -90, 180, 180, 180},
         {0, 1, 3, 0, 2, 3, 0, 0}},
        {{-2, 1},
         P::Case2,
         {{0, 0}, {0, -1}, {-1, -1}, {-2, -1}, {-2, 0}},
         {180, 90, 90, 0, 0},
         {2, 3, 2, 3, 0}},
        {{0, 3}, P::Case1, {{0, 0}, {0, 1}, {0, 2}}, {0, 0, 0}, {0, 0, 0}},
        {{0, 1}, P::Case2, {{0, 0}, {0, -1}, {0, 0}}, {180, 0, 0}, {0, 0, 0}},
        {{0, 2}, P::Case0, {{0, 0}, {0, 1}, {0, 1}}, {0, 180, 0}, {0, 0, 0}},
    };
    return cases;
}

std::string name(const RouteCase& rc) {
    return "input (" + std::to_string(rc.input.i) + ", " + std::to_string(rc.input.j) + ")";
}

class RouteTest : public MapTest {
public:
    // A link drawn on the map from an output port in cell `from` to an input port in cell
    // `to`: a supply and a curve placed so that their ports lie on those cells.
    LineBase* drawn(GridCell from, GridCell to) {
        auto* source =
            placeAt<BuildingSupply>("BuildingSupply", {50.0f * from.i, 50.0f * from.j - 50, 0});
        auto* target =
            placeAt<BuildingCurve>("BuildingCurve", {50.0f * to.i, 50.0f * to.j + 50, 0});
        auto* link = gm->SpawnItem<LineBase>("LineBase", gm->lineHolder);
        link->Init(source, source->Out, target, target->Ins[0], gm);
        return link;
    }

    static std::vector<RouteSegment> segmentsOf(const LineBase& link) {
        std::vector<RouteSegment> out;
        for (const Line* line : link.lines) {
            const Vec3 p = line->node().localPosition();
            out.push_back({static_cast<int>(p.x / 50), static_cast<int>(p.y / 50), line->curZ,
                           line->visualState->state()});
        }
        return out;
    }
};

// The route table, planned without a scene and drawn as segments of a real link.
TEST_F(RouteTest, RoutesFollowTheTable) {
    std::vector<GridCell> cells;
    std::vector<RouteSegment> planned;
    for (const RouteCase& rc : routeCases()) {
        SCOPED_TRACE(name(rc));
        EXPECT_EQ(routeShape(0, rc.input.j, 1, 1).middle, rc.pattern);
        planRoute(0, 0, rc.input.i, rc.input.j, 1, 1, cells, planned);
        EXPECT_EQ(planned, expected(rc));

        LineBase* link = drawn({0, 0}, rc.input);
        EXPECT_EQ(segmentsOf(*link), expected(rc));
        for (const Line* line : link->lines) {
            EXPECT_EQ(line->node().parent(), &link->node());
            EXPECT_EQ(line->node().localRotation(), static_cast<float>(line->curZ));
            EXPECT_FLOAT_EQ(line->node().localPosition().z, 0);
        }
        // No segment left over in the pool's scene beyond the drawn ones.
        EXPECT_EQ(world.pool().liveCount("Line"), link->lines.size());
        link->OnRemove();
        EXPECT_EQ(world.pool().liveCount("Line"), 0u);
    }
}

// Routes do not depend on the output's column: the table shifted sideways. (Rows do
// matter: the middle row of a three-run route truncates toward zero.)
TEST_F(RouteTest, RoutesShiftWithTheOutputColumn) {
    std::vector<GridCell> cells;
    std::vector<RouteSegment> planned;
    for (const RouteCase& rc : routeCases()) {
        SCOPED_TRACE(name(rc));
        planRoute(-7, 0, rc.input.i - 7, rc.input.j, 1, 1, cells, planned);
        std::vector<RouteSegment> want = expected(rc);
        for (RouteSegment& s : want) {
            s.i -= 7;
        }
        EXPECT_EQ(planned, want);
    }
}

// The middle patterns by themselves, including their doubled and trailing cells.
TEST(RouteCases, MiddlePatternsAddTheirCells) {
    std::vector<GridCell> cells;
    appendCase0(cells, 2, 2, 2, 2); // same cell from the start: added twice
    EXPECT_EQ(cells, (std::vector<GridCell>{{2, 2}, {2, 2}}));
    cells.clear();
    appendCase0(cells, 0, 2, -2, 0);
    EXPECT_EQ(cells, (std::vector<GridCell>{{0, 2}, {0, 1}, {0, 0}, {-1, 0}, {-2, 0}}));
    cells.clear();
    appendCase1(cells, 0, -1, 2, -4); // middle row -5 / 2 truncates to -2
    EXPECT_EQ(cells, (std::vector<GridCell>{{0, -1}, {0, -2}, {1, -2}, {2, -2}, {2, -3}, {2, -4}}));
    cells.clear();
    appendCase2(cells, 1, 3, 1, 3); // nothing to cross: one cell
    EXPECT_EQ(cells, (std::vector<GridCell>{{1, 3}}));
}

// Halves go to the even cell, on either side of zero.
TEST(RouteCases, GridCoordinatesRoundHalvesToEven) {
    const std::vector<std::pair<float, int>> cases = {{75, 2},   {125, 2},   {25, 0},  {-25, 0},
                                                      {-75, -2}, {74.9f, 1}, {100, 2}, {-125, -2}};
    for (const auto& [x, cell] : cases) {
        EXPECT_EQ(gridCoordinate(x), cell) << x;
    }
}

// A port halfway between grid lines starts the link in the even cell.
TEST_F(RouteTest, PortHalfwayBetweenCellsUsesTheEvenCell) {
    auto* source = placeAt<BuildingSupply>("BuildingSupply", {0, 0, 0});
    auto* target = placeAt<BuildingCurve>("BuildingCurve", {100, 300, 0});
    source->Out->setLocalPosition({75, 50, 0}); // x 1.5 cells
    auto* link = gm->SpawnItem<LineBase>("LineBase", gm->lineHolder);
    link->Init(source, source->Out, target, target->Ins[0], gm);
    ASSERT_FALSE(link->lines.empty());
    EXPECT_EQ(link->lines.front()->node().localPosition(), (Vec3{100, 50, 0}));
    source->Out->setLocalPosition({125, 50, 0}); // 2.5 cells
    link->DrawLine();
    EXPECT_EQ(link->lines.front()->node().localPosition(), (Vec3{100, 50, 0}));
}

// A building's links are routed anew from its new place; the old segments go back.
TEST_F(RouteTest, RedrawFollowsAMovedBuilding) {
    LineBase* link = drawn({0, 0}, {3, 5});
    ASSERT_EQ(link->lines.size(), 8u);
    link->to->node().setLocalPosition({0, 50 * 3 + 50, 0}); // input now in cell (0, 3)
    link->DrawLine();
    EXPECT_EQ(segmentsOf(*link), expected(routeCases()[4]));
    EXPECT_EQ(world.pool().liveCount("Line"), 3u);
    EXPECT_EQ(world.pool().idleCount("Line"), 6u); // 9 made for the first route, reused
    // A shaking building (turned about its centre) does not bend its link.
    link->to->node().setLocalRotation(20);
    link->DrawLine();
    EXPECT_EQ(segmentsOf(*link), expected(routeCases()[4]));
}

} // namespace
} // namespace glyph::test

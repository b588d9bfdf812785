#pragma once

#include <vector>

namespace glyph {

// The geometry of a link on the grid, without any scene object: which cells it passes,
// which way each segment points and which look it has. `LineBase` draws with these pieces;
// tools and tests can plan a whole route with planRoute.

struct GridCell {
    int i = 0;
    int j = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// One drawn segment: its cell, its direction (0 up, 180 down, -90 right, 90 left) and its
// look (0 straight, 1 turning counter-clockwise, 2 clockwise, each + 3 after a turn).
struct RouteSegment {
    int i = 0;
    int j = 0;
    int curZ = 0;
    int look = 0;
    friend bool operator==(const RouteSegment&, const RouteSegment&) = default;
};

// The middle part's pattern: 0 vertical then horizontal, 1 vertical to the middle row,
// horizontal, vertical, 2 horizontal then vertical.
enum class RoutePattern { Case0, Case1, Case2 };

// How a route leaves the output and enters the input, decided from the two ports' rows.
struct RouteShape {
    bool leavesUp = false;    // exit leg of shortSize going up, else longSize going down
    int c = 0;                // row where the middle part starts (column fi)
    bool entersBelow = false; // entry leg of shortSize from below, else longSize from above
    int e = 0;                // row where the middle part ends (column ti)
    RoutePattern middle = RoutePattern::Case0;
};

// The grid coordinate of a map coordinate: the nearest cell, halves to the even one.
int gridCoordinate(float mapCoordinate);

RouteShape routeShape(int fj, int tj, int shortSize, int longSize);
void appendExitLeg(std::vector<GridCell>& cells, const RouteShape& shape, int fi, int fj,
                   int shortSize, int longSize);
void appendEntryLeg(std::vector<GridCell>& cells, const RouteShape& shape, int ti, int tj,
                    int shortSize, int longSize);

// The three middle patterns from (a, b) to (c, d), cells appended in drawing order.
void appendCase0(std::vector<GridCell>& cells, int a, int b, int c, int d);
void appendCase1(std::vector<GridCell>& cells, int a, int b, int c, int d);
void appendCase2(std::vector<GridCell>& cells, int a, int b, int c, int d);

// Direction of a segment at (x, y) pointing at the next one at (nextX, nextY); the same
// cell counts as pointing down.
int segmentDirection(float x, float y, float nextX, float nextY);
// Look of a segment from its own direction and the next one's, before the after-turn step.
int cornerLook(int curZ, int nextZ);
// A segment right after a turning one (looks 1, 2, 4, 5) takes the after-turn form.
bool isTurnLook(int look);

// The whole route from the output port's cell to the input port's cell: the segments
// in order (the input port's own cell holds none). `cells` is scratch space, kept by the
// caller so that repeated planning allocates nothing. Returns the middle part's pattern.
RoutePattern planRoute(int fi, int fj, int ti, int tj, int shortSize, int longSize,
                       std::vector<GridCell>& cells, std::vector<RouteSegment>& segments);

} // namespace glyph

/*
 * Computes a link's path on the grid from plain numbers. routeShape picks the exit side, the entry
 * side and a middle pattern from the two rows; the append functions then add cells for each part
 * to a caller's list. Directions come from neighbouring cells, looks from neighbouring directions,
 * and the after-turn step from neighbouring looks, so these passes must run in that order.
 * planRoute does all of it, while LineBase::DrawLine uses the same pieces on scene nodes.
 */
#include "map/LineRoute.h"

#include "rules/GameplayConfig.h"

#include <cmath>

namespace glyph {

namespace {

// Returns the value unchanged once it equals the target, so the walking loops below can neither
// overshoot nor run backwards.
int stepToward(int value, int target) {
    return value < target ? value + 1 : (value > target ? value - 1 : value);
}

} // namespace

// A coordinate 2.5 grid sizes from the origin gives 2, and 3.5 gives 4.
int gridCoordinate(float mapCoordinate) {
    // Halves go to the even cell (the default rounding mode), as snapping does.
    return static_cast<int>(std::nearbyint(mapCoordinate / GameplayConfig::GridSize));
}

// With both sizes 1, rows 0 to 5 leave upward with c = 1 and e = 4, which is Case1. Rows 0 to 1
// are too close for that: the route goes down to c = -1, crosses, and rises to e = 0, which is
// Case2. Rows 0 to 0 give c = e = -1, so Case0 crosses below both ports.
RouteShape routeShape(int fj, int tj, int shortSize, int longSize) {
    RouteShape shape;
    shape.leavesUp = fj < tj - shortSize;
    shape.c = shape.leavesUp ? fj + shortSize : fj - longSize;
    shape.entersBelow = shape.c < tj + longSize;
    shape.e = shape.entersBelow ? tj - shortSize : tj + longSize;
    if (shape.c < shape.e) {
        shape.middle = shape.leavesUp ? RoutePattern::Case1 : RoutePattern::Case2;
    } else {
        shape.middle = shape.entersBelow ? RoutePattern::Case0 : RoutePattern::Case1;
    }
    return shape;
}

// Starts at the port's own cell and stops one short of row c, which the middle part adds itself.
void appendExitLeg(std::vector<GridCell>& cells, const RouteShape& shape, int fi, int fj,
                   int shortSize, int longSize) {
    if (shape.leavesUp) {
        for (int k = 0; k < shortSize; ++k) {
            cells.push_back({fi, fj + k});
        }
    } else {
        for (int k = 0; k < longSize; ++k) {
            cells.push_back({fi, fj - k});
        }
    }
}

void appendEntryLeg(std::vector<GridCell>& cells, const RouteShape& shape, int ti, int tj,
                    int shortSize, int longSize) {
    if (shape.entersBelow) {
        for (int k = 0; k < shortSize; ++k) {
            cells.push_back({ti, tj - k});
        }
    } else {
        for (int k = 0; k < longSize; ++k) {
            cells.push_back({ti, tj + k});
        }
    }
}

// From (0, 3) to (2, 1) this gives (0, 3), (0, 2), (0, 1), (1, 1), (2, 1). routeShape picks it
// only when c is not below e, so there the vertical run goes down or is empty.
void appendCase0(std::vector<GridCell>& cells, int a, int b, int c, int d) {
    while (b != d) {
        cells.push_back({a, b});
        b = stepToward(b, d);
    }
    cells.push_back({a, d});
    a = stepToward(a, c);
    while (a != c) {
        cells.push_back({a, d});
        a = stepToward(a, c);
    }
    cells.push_back({c, d}); // a second time when the columns were equal from the start
}

// From (0, 1) to (2, 4) the crossing row is 2: (0, 1), (0, 2), (1, 2), (2, 2), (2, 3), (2, 4).
// With equal columns the crossing is skipped and the cells form one straight column without a
// repeat.
void appendCase1(std::vector<GridCell>& cells, int a, int b, int c, int d) {
    int m = (b + d) / 2; // truncated toward zero
    while (b != m) {
        cells.push_back({a, b});
        b = stepToward(b, m);
    }
    if (a != c) {
        cells.push_back({a, m});
        a = stepToward(a, c);
        while (a != c) {
            cells.push_back({a, m});
            a = stepToward(a, c);
        }
    }
    while (m != d) {
        cells.push_back({c, m});
        m = stepToward(m, d);
    }
    cells.push_back({c, d});
}

// From (0, -1) to (2, 0) this gives (0, -1), (1, -1), (2, -1), (2, 0).
void appendCase2(std::vector<GridCell>& cells, int a, int b, int c, int d) {
    if (a != c) {
        cells.push_back({a, b});
        a = stepToward(a, c);
        while (a != c) {
            cells.push_back({a, b});
            a = stepToward(a, c);
        }
    }
    cells.push_back({c, b});
    // The corner cell is already the end; going on would add it twice.
    if (b == d) {
        return;
    }
    b = stepToward(b, d);
    while (b != d) {
        cells.push_back({c, b});
        b = stepToward(b, d);
    }
    cells.push_back({c, d});
}

int segmentDirection(float x, float y, float nextX, float nextY) {
    // Columns are compared first, so the rows matter only for cells in the same column.
    if (x != nextX) {
        return nextX > x ? -90 : 90;
    }
    return nextY > y ? 0 : 180;
}

// Up followed by right (0, then -90) is a clockwise turn, look 2. A reversal such as 0 followed by
// 180 counts as straight, and so does a direction outside the four.
int cornerLook(int curZ, int nextZ) {
    switch (curZ) {
    case 0:
        return nextZ == -90 ? 2 : (nextZ == 90 ? 1 : 0);
    case 90:
        return nextZ == 0 ? 2 : (nextZ == 180 ? 1 : 0);
    case 180:
        return nextZ == -90 ? 1 : (nextZ == 90 ? 2 : 0);
    case -90:
        return nextZ == 0 ? 1 : (nextZ == 180 ? 2 : 0);
    default:
        return 0;
    }
}

bool isTurnLook(int look) {
    return look == 1 || look == 2 || look == 4 || look == 5;
}

// Follows the same steps as LineBase::DrawLine and its rotation passes, so a change to the order
// or the rules there has to be made here too. Both lists are overwritten.
RoutePattern planRoute(int fi, int fj, int ti, int tj, int shortSize, int longSize,
                       std::vector<GridCell>& cells, std::vector<RouteSegment>& segments) {
    const RouteShape shape = routeShape(fj, tj, shortSize, longSize);
    cells.clear();
    appendExitLeg(cells, shape, fi, fj, shortSize, longSize);
    switch (shape.middle) {
    case RoutePattern::Case0:
        appendCase0(cells, fi, shape.c, ti, shape.e);
        break;
    case RoutePattern::Case1:
        appendCase1(cells, fi, shape.c, ti, shape.e);
        break;
    case RoutePattern::Case2:
        appendCase2(cells, fi, shape.c, ti, shape.e);
        break;
    }
    appendEntryLeg(cells, shape, ti, tj, shortSize, longSize);

    segments.clear();
    if (cells.empty()) {
        return shape.middle;
    }
    // Every cell but the last points at the next; the last (the input port's) is dropped.
    for (std::size_t k = 0; k + 1 < cells.size(); ++k) {
        const GridCell& here = cells[k];
        const GridCell& next = cells[k + 1];
        segments.push_back(
            {here.i, here.j,
             segmentDirection(static_cast<float>(here.i), static_cast<float>(here.j),
                              static_cast<float>(next.i), static_cast<float>(next.j)),
             0});
    }
    // The bound is written as k + 1 < size because a single-cell route leaves no segments, and
    // size() - 1 would then wrap around.
    for (std::size_t k = 0; k + 1 < segments.size(); ++k) {
        segments[k].look = cornerLook(segments[k].curZ, segments[k + 1].curZ);
    }
    for (std::size_t k = 1; k < segments.size(); ++k) {
        if (isTurnLook(segments[k - 1].look)) {
            segments[k].look += 3;
        }
    }
    return shape.middle;
}

} // namespace glyph

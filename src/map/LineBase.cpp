#include "map/LineBase.h"

#include "map/Line.h"
#include "map/LineRoute.h"
#include "platform/core/Node.h"
#include "platform/ui/StateSwitcher.h"
#include "rules/BuildingBase.h"
#include "rules/BuildingHost.h"
#include "rules/GameplayConfig.h"

namespace glyph {

namespace {

// Cells of the piece of route being drawn. Links are drawn on the main thread only, one at
// a time; kept between draws so that redrawing allocates nothing.
std::vector<GridCell>& scratchCells() {
    static std::vector<GridCell> cells;
    return cells;
}

// A port's place on the map: its building's position plus the port's offset within the
// building, so the building's own turn or scale (a shake, say) does not move the link.
Vec2 portMapPosition(const LineBase& link, const BuildingBase* building, const Node* port) {
    Vec3 p = port->localPosition();
    const Node* top = building ? &building->node() : nullptr;
    for (const Node* n = port->parent(); n != top; n = n->parent()) {
        if (!n) {
            // Not under its building: read it in the line holder's space instead.
            const Node* holder = link.node().parent();
            const Vec3 w = port->worldPosition();
            return holder ? holder->worldToLocal({w.x, w.y}) : Vec2{w.x, w.y};
        }
        p += n->localPosition();
    }
    if (top) {
        p += top->localPosition();
    }
    return {p.x, p.y};
}

GridCell portCell(const LineBase& link, const BuildingBase* building, const Node* port) {
    const Vec2 p = portMapPosition(link, building, port);
    return {gridCoordinate(p.x), gridCoordinate(p.y)};
}

} // namespace

void LineBase::Init(BuildingBase* f, Node* fp, BuildingBase* t, Node* tp, BuildingHost* gm) {
    from = f;
    fromPos = fp;
    to = t;
    toPos = tp;
    gameManager = gm;
    node().setLocalPosition({0, 0, 0});
    DrawLine();
}

namespace {

void giveBack(BuildingHost* gameManager, std::vector<Line*>& lines) {
    for (Line* line : lines) {
        if (gameManager && line) {
            gameManager->DespawnItem(&line->node());
        }
    }
    lines.clear();
}

void addSegments(LineBase& link, const std::vector<GridCell>& cells) {
    constexpr float G = GameplayConfig::GridSize;
    for (const GridCell& cell : cells) {
        Line* line = link.gameManager->SpawnItem<Line>("Line", &link.node());
        if (!line) {
            continue; // the pool has logged the missing template
        }
        line->node().setLocalPosition(
            {G * static_cast<float>(cell.i), G * static_cast<float>(cell.j), 0});
        link.lines.push_back(line);
    }
}

} // namespace

void LineBase::DrawLine() {
    giveBack(gameManager, lines);
    if (!gameManager || !fromPos || !toPos) {
        return;
    }
    const GridCell f = portCell(*this, from, fromPos);
    const GridCell t = portCell(*this, to, toPos);
    const RouteShape shape = routeShape(f.j, t.j, shortSize, longSize);

    std::vector<GridCell>& cells = scratchCells();
    cells.clear();
    appendExitLeg(cells, shape, f.i, f.j, shortSize, longSize);
    addSegments(*this, cells);
    switch (shape.middle) {
    case RoutePattern::Case0:
        DrawCase0(f.i, shape.c, t.i, shape.e);
        break;
    case RoutePattern::Case1:
        DrawCase1(f.i, shape.c, t.i, shape.e);
        break;
    case RoutePattern::Case2:
        DrawCase2(f.i, shape.c, t.i, shape.e);
        break;
    }
    cells.clear();
    appendEntryLeg(cells, shape, t.i, t.j, shortSize, longSize);
    addSegments(*this, cells);

    RotateLine();
    PlayAnim();
}

void LineBase::DrawCase0(int a, int b, int c, int d) {
    std::vector<GridCell>& cells = scratchCells();
    cells.clear();
    appendCase0(cells, a, b, c, d);
    addSegments(*this, cells);
}

void LineBase::DrawCase1(int a, int b, int c, int d) {
    std::vector<GridCell>& cells = scratchCells();
    cells.clear();
    appendCase1(cells, a, b, c, d);
    addSegments(*this, cells);
}

void LineBase::DrawCase2(int a, int b, int c, int d) {
    std::vector<GridCell>& cells = scratchCells();
    cells.clear();
    appendCase2(cells, a, b, c, d);
    addSegments(*this, cells);
}

void LineBase::RotateLine() {
    if (lines.empty()) {
        return;
    }
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        const Vec3 here = lines[k]->node().localPosition();
        const Vec3 next = lines[k + 1]->node().localPosition();
        lines[k]->setRotation(segmentDirection(here.x, here.y, next.x, next.y));
    }
    // The input port's own cell shows the port, not a segment.
    if (gameManager) {
        gameManager->DespawnItem(&lines.back()->node());
    }
    lines.pop_back();
    checkNextLine();
    checkPreviousLine();
}

void LineBase::checkNextLine() {
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int look = k + 1 < lines.size() ? cornerLook(lines[k]->curZ, lines[k + 1]->curZ) : 0;
        if (lines[k]->visualState) {
            lines[k]->visualState->setState(look);
        }
    }
}

void LineBase::checkPreviousLine() {
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const StateSwitcher* previous = lines[k - 1]->visualState;
        StateSwitcher* own = lines[k]->visualState;
        if (own && previous && isTurnLook(previous->state())) {
            own->setState(own->state() + 3);
        }
    }
}

void LineBase::OnRemove() {
    if (to) {
        to->RemoveInGoLine(this);
    }
    giveBack(gameManager, lines);
    StopAnim();
}

} // namespace glyph

#include "map/LineBase.h"

#include "map/Line.h"
#include "map/LineRoute.h"
#include "map/LinkFader.h"
#include "platform/core/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/StateSwitcher.h"
#include "rules/BuildingBase.h"
#include "rules/BuildingHost.h"
#include "rules/GameplayConfig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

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
        // Reached only when a building is given and the port is not below it. Without a building
        // the loop's end is null itself, so the sum simply runs up to the root.
        if (!n) {
            // Not under its building: read it in the line holder's space instead.
            const Node* holder = link.node().parent();
            const Vec3 w = port->worldPosition();
            return holder ? holder->worldToLocal({w.x, w.y}) : Vec2{w.x, w.y};
        }
        p += n->localPosition();
    }
    // The loop stopped before the building's own node, so its position is added here, once.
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
    // Segments are children of this node and get plain grid positions, so the node has to sit at
    // its parent's origin for them to line up with the map.
    node().setLocalPosition({0, 0, 0});
    DrawLine();
}

namespace {

// Empties the list even when there is no host to take the segments; null entries are skipped.
void giveBack(BuildingHost* gameManager, std::vector<Line*>& lines) {
    for (Line* line : lines) {
        if (gameManager && line) {
            gameManager->DespawnItem(&line->node());
        }
    }
    lines.clear();
}

// Whether the centre of grid cell (i, j) lies on a building's footprint, edges included.
bool onFootprint(const BuildingBase* b, int i, int j) {
    if (!b) {
        return false;
    }
    constexpr float G = GameplayConfig::GridSize;
    const Vec3 at = b->node().localPosition();
    const Vec2 size = b->size();
    return std::fabs(G * static_cast<float>(i) - at.x) <= size.x / 2 &&
           std::fabs(G * static_cast<float>(j) - at.y) <= size.y / 2;
}

// Whether (i, j) is the cell of one of `b`'s ports other than `own`.
bool onOtherPort(const LineBase& link, const BuildingBase* b, const Node* own, int i, int j) {
    if (!b) {
        return false;
    }
    const auto at = [&](const Node* port) {
        return port && port != own && portCell(link, b, port) == GridCell{i, j};
    };
    return at(b->Out) || std::any_of(b->Ins.begin(), b->Ins.end(), at);
}

// Where it crosses its own two buildings a link is drawn over them, so it is seen leaving
// the output port and reaching the input port whatever the route; under their other ports,
// so those stay in sight.
bool drawnOver(const LineBase& link, GridCell cell) {
    const bool onEnds =
        onFootprint(link.from, cell.i, cell.j) || onFootprint(link.to, cell.i, cell.j);
    return onEnds && !onOtherPort(link, link.from, link.fromPos, cell.i, cell.j) &&
           !onOtherPort(link, link.to, link.toPos, cell.i, cell.j);
}

void addSegments(LineBase& link, const std::vector<GridCell>& cells) {
    constexpr float G = GameplayConfig::GridSize;
    Node* over = link.gameManager->linkEndHolder;
    for (const GridCell& cell : cells) {
        const bool lifted = over && drawnOver(link, cell);
        Line* line = link.gameManager->SpawnItem<Line>("Line", lifted ? over : &link.node());
        if (!line) {
            continue; // the pool has logged the missing template
        }
        if (lifted) {
            line->node().setAsFirstSibling(); // under every port cap
        }
        line->node().setLocalPosition(
            {G * static_cast<float>(cell.i), G * static_cast<float>(cell.j), 0});
        link.lines.push_back(line);
    }
}

} // namespace

void LineBase::DrawLine() {
    giveBack(gameManager, lines);
    giveBackCaps();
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
    drawEnds(f == t);
    PlayAnim();
}

void LineBase::drawEnds(bool joined) {
    // A segment pointing into its own cell leads nowhere: nothing of it is drawn.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const bool sameCell = k + 1 < lines.size() && lines[k + 1]->node().localPosition() ==
                                                          lines[k]->node().localPosition();
        const float scale = joined || sameCell ? 0.0f : 1.0f;
        lines[k]->node().setLocalScale({scale, scale, 1});
    }
    Node* over = gameManager ? gameManager->linkEndHolder : nullptr;
    if (!over) {
        return;
    }
    // The two ports again, over the segments drawn over the buildings. Ports that meet
    // (buildings touching) show as one joint: the input's look inside the output's.
    const std::array<std::pair<Node*, const std::string*>, 2> ends = {
        std::pair{fromPos, &gameManager->dotOutSprite[1]},
        std::pair{toPos, &gameManager->dotInSprite[1]}};
    for (std::size_t k = 0; k < caps_.size(); ++k) {
        if (!caps_[k]) {
            caps_[k] = gameManager->SpawnNode("LinkCap", over);
        }
        Node* cap = caps_[k];
        if (!cap) {
            continue;
        }
        const Vec2 at = portMapPosition(*this, k == 0 ? from : to, ends[k].first);
        cap->setLocalPosition({at.x, at.y, 0});
        const float scale = joined && k == 1 ? kJoinedInScale : 1.0f;
        cap->setLocalScale({scale, scale, 1});
        if (auto* image = cap->getComponent<Image>()) {
            image->picture = *ends[k].second;
        }
    }
}

void LineBase::giveBackCaps() {
    for (Node*& cap : caps_) {
        if (cap && gameManager) {
            gameManager->DespawnItem(cap);
        }
        cap = nullptr;
    }
}

void LineBase::leaveFading() {
    LinkFader* fader = gameManager && gameManager->linkEndHolder
                           ? gameManager->linkEndHolder->getComponent<LinkFader>()
                           : nullptr;
    if (!fader) {
        return;
    }
    StopAnim(); // its letters go with it at once
    for (Line* line : lines) {
        if (line) {
            fader->take(line->node());
        }
    }
    lines.clear();
    for (Node*& cap : caps_) {
        if (cap) {
            fader->take(*cap);
        }
        cap = nullptr;
    }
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

// The last remaining segment has no successor here and gets the straight look. Every look is
// written afresh, which checkPreviousLine relies on.
void LineBase::checkNextLine() {
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int look = k + 1 < lines.size() ? cornerLook(lines[k]->curZ, lines[k + 1]->curZ) : 0;
        if (lines[k]->visualState) {
            lines[k]->visualState->setState(look);
        }
    }
}

// Adds 3 to the look of each segment that follows a turn, so it may run only once after
// checkNextLine. Going front to back is fine because a raised turn (4 or 5) still counts as one:
// looks 1, 2, 0, 0 become 1, 5, 3, 0.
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
    giveBackCaps();
    StopAnim();
}

} // namespace glyph

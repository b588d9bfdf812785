#include "PlayScript.h"

#include "map/LineRoute.h"
#include "scene/BuildingTemplates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <tuple>
#include <vector>

namespace glyph::play {

namespace {

using content::Solver;

// Where the level puts its result buildings: a row at y 475, 100 apart, centred on x 0.
constexpr int kResultY = 475;
constexpr int kResultSpacing = 100;
constexpr int kGrid = 50;
// A port picture reaches half a cell beyond its building's edge.
constexpr int kPortReach = 25;

// The map at zoom 1 after five presses of minus about the screen's centre and nine
// frames of s: the map's origin is 1023 pixels above the bottom of a 1080 x 1920 screen.
// Buildings, their ports and their links keep inside x -540 to 540 and above y -640
// (the toolbar and its toggle tab end 380 pixels up).
constexpr int kLeft = -540;
constexpr int kRight = 540;
constexpr int kBottom = -640;
constexpr int kZoomOutPresses = 5;
constexpr int kPanFrames = 9;

// The tutorial's guide spots (where a guided drop lands) and the toolbar buildings each
// hands out, in order.
struct TutorialStep {
    int slot;
    int dropX, dropY; // anywhere on the map: the step puts the building on its guide
};
struct Tutorial {
    std::vector<TutorialStep> steps;
    int linkFromX, linkFromY; // the building the player links to the result
    std::vector<int> slots;   // toolbar buildings of the solution, with the tutorial's own
};

const Tutorial& tutorial(int level) {
    static const std::array<Tutorial, 3> k = {{
        {{{0, 300, 200}}, 0, -50, {0}},
        {{{2, -400, 500}, {4, 400, 600}}, 0, 300, {0, 2, 4}},
        {{{1, -400, 400}}, 25, 200, {0, 1}},
    }};
    return k.at(static_cast<std::size_t>(level));
}

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

bool strictlyOverlap(const Box& a, const Box& b) {
    return std::abs(a.x - b.x) * 2 < a.w + b.w && std::abs(a.y - b.y) * 2 < a.h + b.h;
}

// A cell whose centre lies in the rectangle or on its edge: a link there would run
// under the building or over one of its ports.
bool cellIn(const Box& b, int i, int j) {
    return std::abs(i * kGrid - b.x) * 2 <= b.w && std::abs(j * kGrid - b.y) * 2 <= b.h;
}

struct Piece {
    const BuildingShape* shape = nullptr;
    int slot = 0;
    bool state = true;
    int parent = -1; // piece it feeds, or -1 for a result
    int result = -1; // the result it feeds, when parent is -1
    int port = 0;    // input port on what it feeds
    int depth = 1;
    std::vector<int> children; // by port
    int x = 0, y = 0;

    Box box() const {
        return {x, y, static_cast<int>(shape->size.x), static_cast<int>(shape->size.y)};
    }
    int outX() const { return x + static_cast<int>(shape->outX); }
    int outY() const { return y + static_cast<int>(shape->outY); }
    int inX(int k) const { return x + static_cast<int>(shape->inX[k]); }
    int inY() const { return y + static_cast<int>(shape->inY); }
};

int snapAxis(int v, int offset) {
    // The game's snap: the nearest grid line, then the offset's side nearer to v.
    const int h = static_cast<int>(std::nearbyint(static_cast<double>(v) / kGrid)) * kGrid;
    return std::abs(h + offset - v) < std::abs(h - offset - v) ? h + offset : h - offset;
}

// Route cells are kept in a dense grid: which link (by the piece that sends it) holds
// or has reserved a cell, -1 for none.
constexpr int kCells = 64;
constexpr int kHalf = kCells / 2;

// How the search orders its tries. Every piece comes after the one it feeds.
struct Strategy {
    bool treeByTree = false; // one result's tree after the other, else row by row
    bool leftmost = false;   // leftmost spot first, else the spot nearest the port it feeds
    int rowCost = 100;       // a row lower counts as this many units farther
    long budget = 200'000;   // spots tried before giving up
};

class Layout {
public:
    Layout(std::vector<Piece>& pieces, std::vector<Box> results, const Strategy& strategy)
        : pieces_(pieces), results_(std::move(results)), strategy_(strategy),
          placed_(pieces.size(), false) {
        budget_ = strategy.budget;
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            order_.push_back(static_cast<int>(i));
        }
        if (strategy.treeByTree) {
            const auto treeOf = [&](int i) {
                while (pieces_[static_cast<std::size_t>(i)].parent >= 0) {
                    i = pieces_[static_cast<std::size_t>(i)].parent;
                }
                return pieces_[static_cast<std::size_t>(i)].result;
            };
            std::stable_sort(order_.begin(), order_.end(),
                             [&](int a, int b) { return treeOf(a) < treeOf(b); });
        }
        owner_.fill(-1);
        for (std::size_t r = 0; r < results_.size(); ++r) {
            reserveBelow(results_[r].x, results_[r].y - results_[r].h / 2,
                         rootOf(static_cast<int>(r)));
        }
    }

    bool solve() { return place(0); }

private:
    std::vector<Piece>& pieces_;
    std::vector<Box> results_;
    Strategy strategy_;
    std::vector<bool> placed_;
    std::vector<int> order_;
    std::array<int, kCells * kCells> owner_{};
    long budget_ = 0;

    int rootOf(int result) const {
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            if (pieces_[i].parent < 0 && pieces_[i].result == result) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    static bool onGrid(int i, int j) {
        return i + kHalf >= 0 && i + kHalf < kCells && j + kHalf >= 0 && j + kHalf < kCells;
    }
    int& owner(int i, int j) {
        return owner_[static_cast<std::size_t>((i + kHalf) * kCells + (j + kHalf))];
    }

    void reserveBelow(int portX, int portY, int link) {
        owner(portX / kGrid, portY / kGrid - 1) = link;
    }

    // The building every link and every other building must keep clear of.
    bool cellInBuilding(int i, int j, int except) const {
        for (const Box& r : results_) {
            if (cellIn(r, i, j)) {
                return true;
            }
        }
        for (std::size_t p = 0; p < pieces_.size(); ++p) {
            if (placed_[p] && static_cast<int>(p) != except && cellIn(pieces_[p].box(), i, j)) {
                return true;
            }
        }
        return false;
    }

    static bool cellOnScreen(int i, int j) {
        return i * kGrid - kGrid / 2 >= kLeft && i * kGrid + kGrid / 2 <= kRight &&
               j * kGrid - kGrid / 2 >= kBottom;
    }

    // Where piece n's link ends: the port of what it feeds.
    std::pair<int, int> target(const Piece& n) const {
        if (n.parent < 0) {
            const Box& r = results_[static_cast<std::size_t>(n.result)];
            return {r.x, r.y - r.h / 2};
        }
        const Piece& p = pieces_[static_cast<std::size_t>(n.parent)];
        return {p.inX(n.port), p.inY()};
    }

    bool fits(int index, std::vector<GridCell>& cells, std::vector<RouteSegment>& route) {
        Piece& n = pieces_[static_cast<std::size_t>(index)];
        const Box b = n.box();
        if (b.x - b.w / 2 < kLeft || b.x + b.w / 2 > kRight ||
            b.y - b.h / 2 - kPortReach < kBottom) {
            return false;
        }
        for (const Box& r : results_) {
            if (strictlyOverlap(b, r)) {
                return false;
            }
        }
        for (std::size_t p = 0; p < pieces_.size(); ++p) {
            if (placed_[p] && strictlyOverlap(b, pieces_[p].box())) {
                return false;
            }
        }
        // Its body and ports clear of every link planned so far.
        for (int i = (b.x - b.w / 2) / kGrid - 1; i <= (b.x + b.w / 2) / kGrid + 1; ++i) {
            for (int j = (b.y - b.h / 2) / kGrid - 1; j <= (b.y + b.h / 2) / kGrid + 1; ++j) {
                if (cellIn(b, i, j) && (!onGrid(i, j) || owner(i, j) >= 0)) {
                    return false;
                }
            }
        }
        // The cells its own inputs' links will come in through, free.
        for (int k = 0; k < n.shape->inputs; ++k) {
            const int i = n.inX(k) / kGrid;
            const int j = n.inY() / kGrid - 1;
            if (!onGrid(i, j) || owner(i, j) >= 0 || !cellOnScreen(i, j) ||
                cellInBuilding(i, j, index)) {
                return false;
            }
        }
        // Its link: clear of buildings (the first cell is its own output port) and of other links.
        const auto [tx, ty] = target(n);
        planRoute(n.outX() / kGrid, n.outY() / kGrid, tx / kGrid, ty / kGrid, 1, 1, cells, route);
        for (std::size_t s = 0; s < route.size(); ++s) {
            const int i = route[s].i;
            const int j = route[s].j;
            if (!onGrid(i, j) || !cellOnScreen(i, j) ||
                (owner(i, j) >= 0 && owner(i, j) != index)) {
                return false;
            }
            if (s == 0 ? cellInBuilding(i, j, index)
                       : (cellInBuilding(i, j, -1) || cellIn(b, i, j))) {
                return false;
            }
        }
        return true;
    }

    bool place(std::size_t step) {
        if (step == order_.size()) {
            return true;
        }
        const int index = order_[step];
        Piece& n = pieces_[static_cast<std::size_t>(index)];
        const auto [tx, ty] = target(n);
        const int outX = static_cast<int>(n.shape->outX);
        const int outY = static_cast<int>(n.shape->outY);
        const int snapX = static_cast<int>(n.shape->snapoffset.x);
        const int snapY = static_cast<int>(n.shape->snapoffset.y);
        // Two rows at least below the port it feeds, so the link leaves upward; nearest first.
        std::vector<std::tuple<int, int, int>> candidates; // cost, x, y
        for (int row = 0;; ++row) {
            const int y = snapAxis(ty - 2 * kGrid - outY - row * kGrid, snapY);
            if (y - static_cast<int>(n.shape->size.y) / 2 - kPortReach < kBottom) {
                break;
            }
            for (int x = snapAxis(kLeft, snapX); x <= kRight; x += kGrid) {
                const int sx = snapAxis(x, snapX);
                const int away = strategy_.leftmost ? sx - kLeft : std::abs(sx + outX - tx);
                candidates.emplace_back(away + strategy_.rowCost * row, sx, y);
            }
        }
        std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
            if (std::get<0>(a) != std::get<0>(b)) {
                return std::get<0>(a) < std::get<0>(b);
            }
            return std::make_pair(std::abs(std::get<1>(a)), std::get<1>(a)) <
                   std::make_pair(std::abs(std::get<1>(b)), std::get<1>(b));
        });
        std::vector<GridCell> cells;
        std::vector<RouteSegment> route;
        for (const auto& [cost, x, y] : candidates) {
            if (--budget_ < 0) {
                return false;
            }
            n.x = x;
            n.y = y;
            if (!fits(index, cells, route)) {
                continue;
            }
            // Take the cells: the link's, and the ones its inputs' links come in through.
            std::vector<std::pair<int, int>> taken;
            for (const RouteSegment& s : route) {
                if (owner(s.i, s.j) < 0) {
                    taken.emplace_back(s.i, s.j);
                }
                owner(s.i, s.j) = index;
            }
            for (int k = 0; k < n.shape->inputs; ++k) {
                const int i = n.inX(k) / kGrid;
                const int j = n.inY() / kGrid - 1;
                owner(i, j) = n.children[static_cast<std::size_t>(k)];
                taken.emplace_back(i, j);
            }
            placed_[static_cast<std::size_t>(index)] = true;
            if (place(step + 1)) {
                return true;
            }
            placed_[static_cast<std::size_t>(index)] = false;
            for (const auto& [i, j] : taken) {
                owner(i, j) = -1;
            }
            if (budget_ < 0) {
                return false;
            }
        }
        return false;
    }
};

std::string seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", t);
    return buf;
}

std::string mapPoint(int x, int y) {
    return "map:" + std::to_string(x) + "," + std::to_string(y);
}

// Where to let go of a dragged building so that its drop links it to `to`'s port `port`:
// the copy there overlaps `to` (so the drop is no move), `to` is the building nearest to
// it and `port` the nearest of `to`'s ports.
std::optional<std::pair<int, int>> dropPoint(const Piece& from, const Box& to,
                                             const std::vector<std::pair<int, int>>& ports,
                                             const std::vector<bool>& taken, std::size_t port,
                                             const std::vector<Box>& others) {
    const auto d2 = [](int ax, int ay, int bx, int by) {
        const double dx = ax - bx;
        const double dy = ay - by;
        return dx * dx + dy * dy;
    };
    const int sx = static_cast<int>(from.shape->snapoffset.x);
    const int sy = static_cast<int>(from.shape->snapoffset.y);
    const Box self = from.box();
    for (int dy : {0, 25, -25, 50}) {
        for (int dx : {0, -25, 25, -50, 50}) {
            const int qx = snapAxis(ports[port].first + dx, sx);
            const int qy = snapAxis(to.y + dy, sy);
            const Box copy{qx, qy, self.w, self.h};
            if (!strictlyOverlap(copy, to)) {
                continue;
            }
            const double mine = d2(qx, qy, to.x, to.y);
            bool nearest = true;
            for (const Box& o : others) {
                if (d2(qx, qy, o.x, o.y) <= mine + 100) {
                    nearest = false;
                }
            }
            const double portD = d2(qx, qy, ports[port].first, ports[port].second);
            for (std::size_t k = 0; k < ports.size(); ++k) {
                if (k != port && !taken[k] &&
                    d2(qx, qy, ports[k].first, ports[k].second) <= portD + 100) {
                    nearest = false;
                }
            }
            if (nearest) {
                return std::make_pair(qx, qy);
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<PlayScript> playScript(const content::ShippedContent& content,
                                     const content::Solver& solver, int level,
                                     const std::string& screenshotFile, std::string& error) {
    const content::LevelSolution solution = solver.solveLevel(level);
    if (solution.targets.empty()) {
        error = "level " + std::to_string(level) + " is not in the level table";
        return std::nullopt;
    }
    if (!solution.winnable) {
        error = "level " + std::to_string(level) + " cannot be won";
        return std::nullopt;
    }
    const std::span<const BuildingShape> shapes = buildingShapes();
    const BuildingShape* resultShape = findBuildingShape("BuildingResult");

    // The pieces, breadth first over all trees: roots left to right, then their inputs.
    std::vector<Piece> pieces;
    std::vector<int> letterOf;
    const int targets = static_cast<int>(solution.targets.size());
    for (int r = 0; r < targets; ++r) {
        Piece root;
        root.result = r;
        pieces.push_back(root);
        letterOf.push_back(solution.targets[static_cast<std::size_t>(r)]);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const content::Step& step = solver.step(letterOf[i]);
        if (step.slot < 0 || static_cast<std::size_t>(step.slot) >= shapes.size() - 1) {
            error = "toolbar building " + std::to_string(step.slot) + " has no template";
            return std::nullopt;
        }
        pieces[i].slot = step.slot;
        pieces[i].state = step.state;
        pieces[i].shape = &shapes[static_cast<std::size_t>(step.slot)];
        for (std::size_t k = 0; k < step.input.size(); ++k) {
            Piece child;
            child.parent = static_cast<int>(i);
            child.port = static_cast<int>(k);
            child.depth = pieces[i].depth + 1;
            pieces[i].children.push_back(static_cast<int>(pieces.size()));
            pieces.push_back(child);
            letterOf.push_back(step.input[k]);
        }
    }

    std::string text = "# level " + std::to_string(level) + ": " +
                       std::to_string(solution.buildings) +
                       " buildings, made by glyph_playscript\n";
    double t = 0.5;
    PlayScript out;
    out.buildings = static_cast<int>(pieces.size());
    const auto at = [&](double when, const std::string& line) {
        text += seconds(when) + " " + line + "\n";
    };

    if (level < 3) {
        // The guided levels: each drop is put on its guide, the tutorial links what it
        // hands out, and the player draws the last link to the result.
        const Tutorial& tut = tutorial(level);
        std::vector<int> slots;
        for (const Piece& p : pieces) {
            slots.push_back(p.slot);
        }
        std::sort(slots.begin(), slots.end());
        slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
        if (slots != tut.slots || targets != 1) {
            error = "level " + std::to_string(level) +
                    "'s cheapest solution is not the one its tutorial teaches";
            return std::nullopt;
        }
        out.buildings = static_cast<int>(tut.steps.size());
        for (const TutorialStep& s : tut.steps) {
            at(t,
               "drag tool:" + std::to_string(s.slot) + " " + mapPoint(s.dropX, s.dropY) + " 0.4");
            t += 1.0;
        }
        at(t, "down " + mapPoint(tut.linkFromX, tut.linkFromY));
        at(t + 0.05, "move " + mapPoint(0, kResultY));
        at(t + 0.6, "up");
        t += 0.6;
    } else {
        std::vector<Box> results;
        const int w = static_cast<int>(resultShape->size.x);
        const int h = static_cast<int>(resultShape->size.y);
        for (int r = 0; r < targets; ++r) {
            results.push_back(
                {kResultSpacing * r - kResultSpacing / 2 * (targets - 1), kResultY, w, h});
        }
        const Strategy strategies[] = {
            {false, false, 100, 200'000}, {true, true, 50, 200'000},   {true, true, 100, 200'000},
            {true, true, 200, 200'000},   {true, false, 100, 200'000}, {true, true, 25, 400'000},
        };
        bool laidOut = false;
        for (const Strategy& strategy : strategies) {
            Layout layout(pieces, results, strategy);
            if (layout.solve()) {
                laidOut = true;
                break;
            }
        }
        if (!laidOut) {
            error = "no layout of level " + std::to_string(level) + " fits the screen";
            return std::nullopt;
        }
        for (int k = 0; k < kZoomOutPresses; ++k) {
            at(t, "key minus");
            t += 0.1;
        }
        at(t, "keydown s");
        at(t + kPanFrames / 60.0, "keyup s");
        t += 0.5;
        // The first row of the toolbar first, then its second row for the merges.
        bool secondRow = false;
        for (int row = 0; row < 2; ++row) {
            for (const Piece& p : pieces) {
                if ((p.slot >= 4) != (row == 1)) {
                    continue;
                }
                if (row == 1 && !secondRow) {
                    at(t, "tap name:BtnShow2Round");
                    t += 0.5;
                    secondRow = true;
                }
                at(t, "drag tool:" + std::to_string(p.slot) + " " + mapPoint(p.x, p.y) + " 0.3");
                t += 0.5;
            }
        }
        // A placed flip or mirror stands in its first state; a click turns it.
        for (const Piece& p : pieces) {
            if ((p.shape->name == "BuildingFlip" || p.shape->name == "BuildingMirror") &&
                !p.state) {
                at(t, "tap " + mapPoint(p.x, p.y));
                t += 0.3;
            }
        }
        // Each building dropped on what it feeds, held still until the copy has caught up.
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Piece& p = pieces[i];
            Box to;
            std::vector<std::pair<int, int>> ports;
            std::size_t port = 0;
            if (p.parent < 0) {
                to = results[static_cast<std::size_t>(p.result)];
                ports.emplace_back(to.x, to.y - to.h / 2);
            } else {
                const Piece& q = pieces[static_cast<std::size_t>(p.parent)];
                to = q.box();
                for (int k = 0; k < q.shape->inputs; ++k) {
                    ports.emplace_back(q.inX(k), q.inY());
                }
                port = static_cast<std::size_t>(p.port);
            }
            std::vector<Box> others;
            for (std::size_t r = 0; r < results.size(); ++r) {
                if (p.parent >= 0 || static_cast<int>(r) != p.result) {
                    others.push_back(results[r]);
                }
            }
            for (std::size_t j = 0; j < pieces.size(); ++j) {
                if (j != i && static_cast<int>(j) != p.parent) {
                    others.push_back(pieces[j].box());
                }
            }
            // Ports linked before this one are not free, so the nearest free one counts.
            std::vector<bool> taken(ports.size(), false);
            if (p.parent >= 0) {
                for (int c : pieces[static_cast<std::size_t>(p.parent)].children) {
                    if (c < static_cast<int>(i)) {
                        taken[static_cast<std::size_t>(pieces[static_cast<std::size_t>(c)].port)] =
                            true;
                    }
                }
            }
            const auto drop = dropPoint(p, to, ports, taken, port, others);
            if (!drop) {
                error = "level " + std::to_string(level) + ": no drop point links building " +
                        std::to_string(i);
                return std::nullopt;
            }
            at(t, "down " + mapPoint(p.x, p.y));
            at(t + 0.05, "move " + mapPoint(drop->first, drop->second));
            at(t + 0.6, "up");
            t += 0.7;
        }
        t -= 0.1;
    }
    out.winBy = t;
    if (!screenshotFile.empty()) {
        out.screenshot = t + 0.1;
        at(out.screenshot, "screenshot " + screenshotFile);
    }
    out.text = std::move(text);
    (void)content;
    return out;
}

} // namespace glyph::play

#include "PlayScript.h"

#include "Levels.h"
#include "map/LineRoute.h"
#include "scene/BuildingTemplates.h"
#include "scene/LevelScreen.h"
#include "scene/MapScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace glyph::play {

namespace {

// Where the level puts its result buildings: a row at y 475, 100 apart, centred on x 0.
constexpr int kResultY = 475;
constexpr int kResultSpacing = 100;
constexpr int kGrid = 50;
// A port picture reaches half a cell beyond its building's edge.
constexpr int kPortReach = 25;

// The view the script sets up: zoom 1 after five presses of minus about the screen's
// centre (the map's origin 873.33 pixels above the bottom of the screen, in the middle of
// its width), then 9 frames of s (1000 pixels a second) move the map up to 1023.33 pixels:
// the results then sit just under the top row of controls.
constexpr int kZoomOutPresses = 5;
constexpr int kScreenHeight = 1920;

// The screen the map is laid out for: 1920 pixels tall, `width` wide (the level's layout
// is matched on its height, so a wider screen shows more of the map's width).
struct Screen {
    int width = 1080;
    int panFrames = 9;

    double originY() const { return 960 - 130 / 1.5 + panFrames * 1000.0 / 60; }

    int left() const { return -width / 2; }
    int right() const { return width / 2; }

    // Whether a map rectangle (centre x, y; size w, h) is on the screen, clear of the
    // controls.
    bool shows(double x, double y, double w, double h) const {
        const double mid = width / 2.0;
        const double x0 = mid + x - w / 2;
        const double x1 = mid + x + w / 2;
        const double y0 = originY() + y - h / 2;
        const double y1 = originY() + y + h / 2;
        if (x0 < 0 || x1 > width || y0 < 0 || y1 > kScreenHeight) {
            return false;
        }
        // Kept 10 pixels clear of every control.
        for (const ScreenRect& c : controlRects(width, 10)) {
            if (x0 < c.x1 && c.x0 < x1 && y0 < c.y1 && c.y0 < y1) {
                return false;
            }
        }
        return true;
    }
};

// Levels 0 to 2 are guided by the tutorial.
constexpr int kGuidedLevels = 3;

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
    return k.at(static_cast<std::size_t>(level)); // level < kGuidedLevels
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

// One building of the solution and the spot the layout gives it.
struct Piece {
    const BuildingShape* shape = nullptr;
    int slot = 0;
    bool state = true;
    int parent = -1;           // piece it feeds, or -1 for a result
    int result = -1;           // the result it feeds, when parent is -1
    int port = 0;              // input port on what it feeds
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

// How a search orders its tries. Every piece comes after the one it feeds.
struct Strategy {
    bool leftmost = false; // leftmost spot first, else the spot nearest the port it feeds
    int rowCost = 100;     // a row lower counts as this many units farther
    long budget = 200'000; // spots tried before giving up
};

// The map being laid out: the result buildings, the pieces placed so far, and every grid
// cell a link runs through or will come in through.
class Board {
public:
    // `freeRoots`: a tree laid out on its own, its root's link to the result not drawn yet.
    Board(const Screen& screen, std::vector<Piece>& pieces, std::vector<Box> results,
          bool freeRoots, int right)
        : screen_(screen), pieces_(pieces), results_(std::move(results)),
          placed_(pieces.size(), false), freeRoots_(freeRoots), right_(right) {
        owner_.fill(-1);
        if (!freeRoots_) {
            for (std::size_t r = 0; r < results_.size(); ++r) {
                reserveBelow(results_[r].x, results_[r].y - results_[r].h / 2,
                             rootOf(static_cast<int>(r)));
            }
        }
    }

    std::vector<Piece>& pieces() { return pieces_; }
    const Screen& screen() const { return screen_; }
    int right() const { return right_; }

    // Where piece n's link ends: the port of what it feeds.
    std::pair<int, int> target(const Piece& n) const {
        if (n.parent < 0) {
            if (freeRoots_) {
                return {n.outX(), kResultY - kResultSpacing * 3 / 4};
            }
            const Box& r = results_[static_cast<std::size_t>(n.result)];
            return {r.x, r.y - r.h / 2};
        }
        const Piece& p = pieces_[static_cast<std::size_t>(n.parent)];
        return {p.inX(n.port), p.inY()};
    }

    // Whether piece `index`, where it stands now, keeps clear of everything placed.
    bool fits(int index) {
        Piece& n = pieces_[static_cast<std::size_t>(index)];
        const Box b = n.box();
        // With its ports, which reach half a cell past the top and bottom edges.
        if (b.x + b.w / 2 > right_ || !screen_.shows(b.x, b.y, b.w, b.h + 2 * kPortReach)) {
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
        route_.clear();
        if (freeRoots_ && n.parent < 0) {
            return true;
        }
        // Its link: clear of buildings (the first cell is its own output port) and of other links.
        const auto [tx, ty] = target(n);
        planRoute(n.outX() / kGrid, n.outY() / kGrid, tx / kGrid, ty / kGrid, 1, 1, cells_, route_);
        for (std::size_t s = 0; s < route_.size(); ++s) {
            const int i = route_[s].i;
            const int j = route_[s].j;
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

    // Places piece `index` after a `fits`: its link's cells and its inputs' entry cells
    // are taken. Returns what `take` must give back.
    std::vector<std::pair<int, int>> take(int index) {
        Piece& n = pieces_[static_cast<std::size_t>(index)];
        std::vector<std::pair<int, int>> taken;
        for (const RouteSegment& s : route_) {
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
        return taken;
    }

    void giveBack(int index, const std::vector<std::pair<int, int>>& taken) {
        placed_[static_cast<std::size_t>(index)] = false;
        for (const auto& [i, j] : taken) {
            owner(i, j) = -1;
        }
    }

private:
    Screen screen_;
    std::vector<Piece>& pieces_;
    std::vector<Box> results_;
    std::vector<bool> placed_;
    bool freeRoots_ = false;
    int right_ = 0;
    std::array<int, kCells * kCells> owner_{};
    std::vector<GridCell> cells_;
    std::vector<RouteSegment> route_;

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

    bool cellOnScreen(int i, int j) const {
        return screen_.shows(i * kGrid, j * kGrid, kGrid, kGrid);
    }
};

// Depth-first search over spots for the pieces of `order`, each in turn: two rows at least
// below the port it feeds (so its link leaves upward), in the strategy's order.
class Search {
public:
    Search(Board& board, std::vector<int> order, const Strategy& strategy)
        : board_(board), order_(std::move(order)), strategy_(strategy), budget_(strategy.budget) {}

    bool solve() { return place(0); }

private:
    Board& board_;
    std::vector<int> order_;
    Strategy strategy_;
    long budget_;

    bool place(std::size_t step) {
        if (step == order_.size()) {
            return true;
        }
        const int index = order_[step];
        Piece& n = board_.pieces()[static_cast<std::size_t>(index)];
        const auto [tx, ty] = board_.target(n);
        const int outX = static_cast<int>(n.shape->outX);
        const int outY = static_cast<int>(n.shape->outY);
        const int snapX = static_cast<int>(n.shape->snapoffset.x);
        const int snapY = static_cast<int>(n.shape->snapoffset.y);
        std::vector<std::tuple<int, int, int>> candidates; // cost, x, y
        for (int row = 0;; ++row) {
            const int y = snapAxis(ty - 2 * kGrid - outY - row * kGrid, snapY);
            if (board_.screen().originY() + y - n.shape->size.y / 2 - kPortReach < 0) {
                break;
            }
            const int left = board_.screen().left();
            for (int x = left; x <= board_.right(); x += kGrid) {
                const int sx = snapAxis(x, snapX);
                const int away = strategy_.leftmost ? sx - left : std::abs(sx + outX - tx);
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
        for (const auto& [cost, x, y] : candidates) {
            if (--budget_ < 0) {
                return false;
            }
            n.x = x;
            n.y = y;
            if (!board_.fits(index)) {
                continue;
            }
            const auto taken = board_.take(index);
            if (place(step + 1)) {
                return true;
            }
            board_.giveBack(index, taken);
            if (budget_ < 0) {
                return false;
            }
        }
        return false;
    }
};

// The pieces of each result's tree, each after the one it feeds.
std::vector<std::vector<int>> treesOf(const std::vector<Piece>& pieces, int results) {
    std::vector<std::vector<int>> trees(static_cast<std::size_t>(results));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        int root = static_cast<int>(i);
        while (pieces[static_cast<std::size_t>(root)].parent >= 0) {
            root = pieces[static_cast<std::size_t>(root)].parent;
        }
        trees[static_cast<std::size_t>(pieces[static_cast<std::size_t>(root)].result)].push_back(
            static_cast<int>(i));
    }
    return trees;
}

// A tree's own layouts, each pushed against the screen's left edge: the narrowest few the
// searches find, by strip width.
std::vector<std::vector<std::pair<int, int>>>
treeLayouts(const Screen& screen, std::vector<Piece>& pieces, const std::vector<int>& tree) {
    std::vector<std::vector<std::pair<int, int>>> layouts;
    const Strategy strategies[] = {{true, 100, 20000}, {true, 50, 20000}, {false, 100, 20000}};
    for (int width = 150; width <= screen.width && layouts.size() < 6; width += kGrid) {
        for (const Strategy& strategy : strategies) {
            Board board(screen, pieces, {}, true, screen.left() + width);
            Search search(board, tree, strategy);
            if (!search.solve()) {
                continue;
            }
            std::vector<std::pair<int, int>> at;
            for (int i : tree) {
                at.emplace_back(pieces[static_cast<std::size_t>(i)].x,
                                pieces[static_cast<std::size_t>(i)].y);
            }
            if (std::find(layouts.begin(), layouts.end(), at) == layouts.end()) {
                layouts.push_back(std::move(at));
            }
        }
    }
    return layouts;
}

// Puts the trees side by side from the left, each as far left (and as high) as it goes
// among its own layouts, moved whole; a tree that finds no place sends the one before
// it to its next place.
class Assembly {
public:
    Assembly(Board& board, std::vector<std::vector<int>> trees,
             std::vector<std::vector<std::vector<std::pair<int, int>>>> layouts)
        : board_(board), trees_(std::move(trees)), layouts_(std::move(layouts)) {}

    bool solve() { return place(0); }

private:
    Board& board_;
    std::vector<std::vector<int>> trees_;
    std::vector<std::vector<std::vector<std::pair<int, int>>>> layouts_;
    long budget_ = 200'000;

    bool place(std::size_t t) {
        if (t == trees_.size()) {
            return true;
        }
        const std::vector<int>& tree = trees_[t];
        std::vector<Piece>& pieces = board_.pieces();
        for (int dx = 0; dx <= board_.screen().width; dx += kGrid) {
            for (int dy = 0; dy >= -4 * kGrid; dy -= kGrid) {
                for (const auto& layout : layouts_[t]) {
                    if (--budget_ < 0) {
                        return false;
                    }
                    std::vector<std::vector<std::pair<int, int>>> taken;
                    bool ok = true;
                    for (std::size_t k = 0; k < tree.size() && ok; ++k) {
                        Piece& p = pieces[static_cast<std::size_t>(tree[k])];
                        p.x = layout[k].first + dx;
                        p.y = layout[k].second + dy;
                        ok = board_.fits(tree[k]);
                        if (ok) {
                            taken.push_back(board_.take(tree[k]));
                        }
                    }
                    if (ok && place(t + 1)) {
                        return true;
                    }
                    for (std::size_t k = taken.size(); k-- > 0;) {
                        board_.giveBack(tree[k], taken[k]);
                    }
                    if (budget_ < 0) {
                        return false;
                    }
                }
            }
        }
        return false;
    }
};

// Lays the level out: the whole map searched at once first, then tree by tree.
bool layOut(const Screen& screen, std::vector<Piece>& pieces, const std::vector<Box>& results) {
    // The results stand where the level puts them; their input ports reach below them.
    for (const Box& r : results) {
        if (!screen.shows(r.x, r.y - kPortReach / 2.0, r.w, r.h + kPortReach)) {
            return false;
        }
    }
    std::vector<int> all(pieces.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<int>(i);
    }
    const auto trees = treesOf(pieces, static_cast<int>(results.size()));
    std::vector<int> byTree;
    for (const std::vector<int>& tree : trees) {
        byTree.insert(byTree.end(), tree.begin(), tree.end());
    }
    // Row by row, nearest spot first; then one tree after the other, leftmost first.
    const std::pair<const std::vector<int>*, Strategy> searches[] = {
        {&all, {false, 100, 50'000}},    {&byTree, {true, 50, 50'000}},
        {&byTree, {true, 100, 50'000}},  {&byTree, {true, 200, 50'000}},
        {&byTree, {false, 100, 50'000}},
    };
    for (const auto& [order, strategy] : searches) {
        Board board(screen, pieces, results, false, screen.right());
        Search search(board, *order, strategy);
        if (search.solve()) {
            return true;
        }
    }
    std::vector<std::vector<std::vector<std::pair<int, int>>>> layouts;
    for (const std::vector<int>& tree : trees) {
        layouts.push_back(treeLayouts(screen, pieces, tree));
    }
    Board board(screen, pieces, results, false, screen.right());
    Assembly assembly(board, trees, std::move(layouts));
    return assembly.solve();
}

std::string seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", t);
    return buf;
}

// "gallery/level-03.png" -> "gallery/level-03-won.png".
std::string wonName(const std::string& file) {
    const std::string png = ".png";
    if (file.size() > png.size() && file.compare(file.size() - png.size(), png.size(), png) == 0) {
        return file.substr(0, file.size() - png.size()) + "-won" + png;
    }
    return file + "-won";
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
    for (int dy : {0, 25, -25, 50, -50}) {
        for (int dx : {0, -25, 25, -50, 50, -75, 75}) {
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

std::array<ScreenRect, 5> controlRects(int width, double margin) {
    using namespace levelscreen;
    const double mid = width / 2.0;
    const double w = width;
    // A control at canvas point `at`, `size` big: the canvas's centre is the screen's.
    const auto around = [&](Vec2 at, Vec2 size) {
        return ScreenRect{mid + at.x - size.x / 2 - margin, 960 + at.y - size.y / 2 - margin,
                          mid + at.x + size.x / 2 + margin, 960 + at.y + size.y / 2 + margin};
    };
    ScreenRect tab = around(kToggleAt, kToggleSize);
    tab.y0 = 0; // it stands on the toolbar
    ScreenRect history = around(kUndoAt, kButtonSize);
    history.x1 += kButtonSize.x + 20; // redo beside undo
    ScreenRect top = around({0, kTopRowY}, kTitleSize);
    top.x0 = 0;
    top.x1 = w;
    top.y1 = kScreenHeight;
    return {ScreenRect{0, 0, w, mapscene::kToolbarHeight + margin}, tab,
            around(kHintAt, kButtonSize), history, top};
}

std::optional<PlayScript> playScript(const content::Solver& solver, int level,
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
            pieces[i].children.push_back(static_cast<int>(pieces.size()));
            pieces.push_back(child);
            letterOf.push_back(step.input[k]);
        }
    }

    std::vector<std::pair<double, std::string>> events; // put in time order at the end
    Screen screen;
    double t = 0.5;
    double lastPress = 0; // when the winning link's building is pressed
    PlayScript out;
    out.buildings = static_cast<int>(pieces.size());
    const auto at = [&](double when, const std::string& line) { events.emplace_back(when, line); };

    if (level < kGuidedLevels) {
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
        lastPress = t;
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
        // A phone's screen first; a level that does not fit there is laid out for a
        // tablet's (3:4), which shows more of the map's width.
        bool laidOut = false;
        const Screen screens[] = {{1080, 9}, {1440, 9}, {1920, 9}};
        for (const Screen& tried : screens) {
            screen = tried;
            if (layOut(screen, pieces, results)) {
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
        at(t + screen.panFrames / 60.0, "keyup s");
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
        std::vector<std::pair<std::size_t, std::pair<int, int>>> drops; // piece, where let go
        const auto othersThan = [&](std::size_t i) {
            const Piece& p = pieces[i];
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
            return others;
        };
        // The inputs of each building, in an order in which every drop finds its port: a
        // port linked before is no longer free, and a tie goes to the earlier port.
        for (const Piece& q : pieces) {
            if (q.children.empty()) {
                continue;
            }
            std::vector<std::pair<int, int>> ports;
            for (int k = 0; k < q.shape->inputs; ++k) {
                ports.emplace_back(q.inX(k), q.inY());
            }
            std::vector<int> inputs = q.children;
            std::sort(inputs.begin(), inputs.end());
            bool found = false;
            do {
                std::vector<bool> taken(ports.size(), false);
                std::vector<std::pair<std::size_t, std::pair<int, int>>> tried;
                for (int c : inputs) {
                    const Piece& p = pieces[static_cast<std::size_t>(c)];
                    const auto port = static_cast<std::size_t>(p.port);
                    const auto drop = dropPoint(p, q.box(), ports, taken, port,
                                                othersThan(static_cast<std::size_t>(c)));
                    if (!drop) {
                        break;
                    }
                    tried.emplace_back(static_cast<std::size_t>(c), *drop);
                    taken[port] = true;
                }
                if (tried.size() == inputs.size()) {
                    drops.insert(drops.end(), tried.begin(), tried.end());
                    found = true;
                }
            } while (!found && std::next_permutation(inputs.begin(), inputs.end()));
            if (!found) {
                error = "level " + std::to_string(level) + ": no drops link the inputs of the " +
                        std::string(q.shape->name) + " at " + mapPoint(q.x, q.y);
                return std::nullopt;
            }
        }
        // The links to the results last, so the map is whole but for one short link just
        // before the win.
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Piece& p = pieces[i];
            if (p.parent >= 0) {
                continue;
            }
            const Box& to = results[static_cast<std::size_t>(p.result)];
            const auto drop =
                dropPoint(p, to, {{to.x, to.y - to.h / 2}}, {false}, 0, othersThan(i));
            if (!drop) {
                error = "level " + std::to_string(level) + ": no drop links the result at " +
                        mapPoint(to.x, to.y);
                return std::nullopt;
            }
            drops.emplace_back(i, *drop);
        }
        // Each building dropped on what it feeds, held still until the copy has caught up.
        for (std::size_t d = 0; d < drops.size(); ++d) {
            const Piece& p = pieces[drops[d].first];
            if (d + 1 == drops.size()) {
                t += 0.4; // the delete zone of the drop before has faded out for the picture
            }
            lastPress = t;
            at(t, "down " + mapPoint(p.x, p.y));
            at(t + 0.05, "move " + mapPoint(drops[d].second.first, drops[d].second.second));
            at(t + 0.6, "up");
            t += 0.7;
        }
        t -= 0.1;
    }
    // The frame before the last press shows the map built but for its last link, nothing
    // in hand; the last drop lands at t, and the frame of t shows the win.
    out.winBy = t;
    if (!screenshotFile.empty()) {
        at(lastPress - 0.01, "screenshot " + screenshotFile);
        at(t, "screenshot " + wonName(screenshotFile));
    }
    out.width = screen.width;
    const auto& designs = content::levelDesigns();
    const std::string name = static_cast<std::size_t>(level) < designs.size()
                                 ? " \"" + designs[static_cast<std::size_t>(level)].name + "\""
                                 : "";
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [when, line] : events) {
        text += seconds(when) + " " + line + "\n";
    }
    // The screen line is read by the test and the gallery: the run's --size.
    out.text = "# glyph_playscript: level " + std::to_string(level) + name + ", " +
               std::to_string(out.buildings) + " buildings\n# screen " +
               std::to_string(screen.width) + "x" + std::to_string(kScreenHeight) + "\n" + text;
    return out;
}

} // namespace glyph::play

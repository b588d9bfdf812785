#include "Layout.h"

#include "PlayScript.h"
#include "flow/ResultRow.h"
#include "map/LineRoute.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

namespace glyph::play {

bool Screen::shows(double x, double y, double w, double h) const {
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

namespace {

// A cell whose centre lies in the rectangle or on its edge: a link there would run
// under the building or over one of its ports.
bool cellIn(const Box& b, int i, int j) {
    return std::abs(i * kGrid - b.x) * 2 <= b.w && std::abs(j * kGrid - b.y) * 2 <= b.h;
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
                return {n.outX(), static_cast<int>(kResultRowY - kResultSpacing * 3 / 4)};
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

} // namespace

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

} // namespace glyph::play

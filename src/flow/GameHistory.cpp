/*
 * Checks whether a map snapshot is consistent, and keeps the steps for undo and redo. The check
 * returns the first fault it meets, going through buildings, then links, then loops, since later
 * tests index with values the earlier ones have bounded. The history never changes the map: a
 * caller takes a target, puts that map back, then reports it with undone() or redone(), or drops
 * the step if that failed.
 */
#include "flow/GameHistory.h"

#include "rules/GameplayConfig.h"

#include <cmath>
#include <utility>

namespace glyph {

namespace {

std::string nth(std::size_t i) {
    return "building " + std::to_string(i);
}

} // namespace

std::string MapSnapshot::fault() const {
    constexpr Vec2 max = GameplayConfig::MaxSize;
    const std::size_t n = buildings.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Building& b = buildings[i];
        const Vec2 p = b.position;
        // Negating the whole condition makes a NaN position or size count as outside.
        if (!(p.x - b.size.x / 2 >= -max.x && p.x + b.size.x / 2 <= max.x &&
              p.y - b.size.y / 2 >= -max.y && p.y + b.size.y / 2 <= max.y)) {
            return nth(i) + " (" + b.kind + ") lies outside the map";
        }
        for (std::size_t k = 0; k < i; ++k) {
            const Building& o = buildings[k];
            // Touching edges are allowed: two buildings of width 2 at x 0 and 2 are exactly 2
            // apart, which is not less than 2.
            if (std::fabs(o.position.x - p.x) < (o.size.x + b.size.x) / 2 &&
                std::fabs(o.position.y - p.y) < (o.size.y + b.size.y) / 2) {
                return nth(i) + " (" + b.kind + ") overlaps " + nth(k) + " (" + o.kind + ")";
            }
        }
    }
    // Each output feeds one link, so a building has at most one next one.
    std::vector<std::uint32_t> next(n, static_cast<std::uint32_t>(n));
    for (std::size_t i = 0; i < links.size(); ++i) {
        const Link& l = links[i];
        const std::string which = "link " + std::to_string(i);
        if (l.from >= n || l.to >= n || l.from == l.to) {
            return which + " joins no two buildings of the map";
        }
        if (!buildings[l.from].hasOut) {
            return which + " starts at " + nth(l.from) + ", which has no output";
        }
        if (l.port >= buildings[l.to].ins) {
            return which + " ends at port " + std::to_string(l.port) + " of " + nth(l.to) +
                   ", which has no such port";
        }
        // The value n stands for no link yet, as real indexes are below it.
        if (next[l.from] != n) {
            return which + ": the output of " + nth(l.from) + " is taken twice";
        }
        next[l.from] = l.to;
        for (std::size_t k = 0; k < i; ++k) {
            if (links[k].to == l.to && links[k].port == l.port) {
                return which + ": port " + std::to_string(l.port) + " of " + nth(l.to) +
                       " is taken twice";
            }
        }
    }
    // A walk from any building along its links never comes back to it.
    std::vector<std::uint8_t> mark(n, 0); // 0 unseen, 1 on the current walk, 2 done
    for (std::size_t start = 0; start < n; ++start) {
        std::size_t at = start;
        while (at < n && mark[at] == 0) {
            mark[at] = 1;
            at = next[at];
        }
        // Stopping on a 1 means this walk met itself: with links 0 to 1, 1 to 2 and 2 to 1, the
        // walk from 0 stops at 1.
        if (at < n && mark[at] == 1) {
            return "the links from " + nth(at) + " come back to it";
        }
        // Settling the walk as 2 lets a later walk join it without being taken for a loop.
        for (at = start; at < n && mark[at] == 1; at = next[at]) {
            mark[at] = 2;
        }
    }
    return {};
}

void GameHistory::clear() {
    steps_.clear();
    done_ = 0;
}

void GameHistory::record(MapSnapshot before, MapSnapshot after) {
    // With 5 steps and 2 of them undone, done_ is 3 and the last two go.
    steps_.resize(done_);
    steps_.push_back({std::move(before), std::move(after)});
    if (steps_.size() > kMaxSteps) {
        steps_.pop_front();
    }
    done_ = steps_.size();
}

// The pointer leads into steps_, so it must not be used once that step is dropped or cleared.
const MapSnapshot* GameHistory::undoTarget() const {
    return done_ > 0 ? &steps_[done_ - 1].before : nullptr;
}

const MapSnapshot* GameHistory::redoTarget() const {
    return done_ < steps_.size() ? &steps_[done_].after : nullptr;
}

void GameHistory::undone() {
    if (done_ > 0) {
        --done_;
    }
}

void GameHistory::redone() {
    if (done_ < steps_.size()) {
        ++done_;
    }
}

void GameHistory::dropUndo() {
    if (done_ > 0) {
        steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_ - 1));
        --done_;
    }
}

void GameHistory::dropRedo() {
    if (done_ < steps_.size()) {
        // done_ stays, so the following undone step, if there is one, becomes the next redo.
        steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_));
    }
}

} // namespace glyph

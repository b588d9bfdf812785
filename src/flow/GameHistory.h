#pragma once

#include "platform/core/Vec.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace glyph {

// What the player has made of the map at one moment: enough to put it back exactly.
struct MapSnapshot {
    struct Building {
        std::string kind;       // the template it was made from
        Vec2 position;          // its local position on the map
        Vec2 size;              // its footprint
        std::int8_t state = -1; // a flip's or mirror's state (0 or 1); -1 for the other kinds
        std::uint8_t ins = 0;   // its input ports
        bool hasOut = false;    // whether it has an output port
        bool result = false;    // one of the level's result buildings (never made or taken)
        bool operator==(const Building&) const = default;
    };
    struct Link {
        std::uint32_t from = 0; // indexes into `buildings`
        std::uint32_t to = 0;
        std::uint32_t port = 0; // the place of its port in `to`'s input ports
        bool operator==(const Link&) const = default;
    };

    std::vector<Building> buildings; // in drawing order
    // By target in `buildings` order, each target's links in the order they were made
    // (which is the order a merge reads its letters in).
    std::vector<Link> links;

    bool operator==(const MapSnapshot&) const = default;

    // What makes this map one the game could not be in, or "" when there is nothing: a
    // building outside the map or over another, a link to a port that is not there, a port
    // or an output taken twice, a loop of links.
    std::string fault() const;
};

// Which way through the history a step goes: back is an undo, forward a redo.
enum class HistoryDirection { Back, Forward };

// The player's steps on the map of the running level, each the map just before and just
// after it, and how many of them are done: undo walks back, redo forward again, a new step
// drops the ones undone. The oldest steps go beyond `kMaxSteps`.
class GameHistory {
public:
    static constexpr std::size_t kMaxSteps = 256;

    struct Step {
        MapSnapshot before;
        MapSnapshot after;
    };

    void clear();
    // A step just made. Steps undone before it are dropped.
    void record(MapSnapshot before, MapSnapshot after);

    std::size_t undoCount() const { return done_; }
    std::size_t redoCount() const { return steps_.size() - done_; }
    // The map to put back for an undo (before the last done step) or a redo (after the next
    // undone one); nullptr when there is none.
    const MapSnapshot* undoTarget() const;
    const MapSnapshot* redoTarget() const;
    // The map was put back: the step moves to the other side.
    void undone();
    void redone();
    // The map could not be put back: that step is dropped, the others stay.
    void dropUndo();
    void dropRedo();

private:
    std::deque<Step> steps_;
    std::size_t done_ = 0; // steps_[0 .. done_) are done, the rest undone
};

} // namespace glyph

#pragma once

#include "platform/core/Vec.h"

#include <span>

namespace glyph {

// An axis-aligned box, lower-left and upper-right corners.
struct Box {
    Vec2 min;
    Vec2 max;

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 centre() const { return (min + max) * 0.5f; }
    bool empty() const { return !(max.x > min.x) || !(max.y > min.y); }
    // The smallest box holding both; an empty box adds nothing.
    Box merged(const Box& other) const;
};

// What of `screen` stays free once each obstacle, in turn, is cut away by the one side
// (above, below, left or right of it) that keeps the most of what is left. Obstacles
// outside the free part cut nothing.
Box freeArea(Box screen, std::span<const Box> obstacles);

struct LevelRoom;

// Where a level's room rests on `screen`: of the boxes clear of every control of the
// `frame` and centred on the screen's middle line (what a control takes off one side is
// left off the other, so the level never sits off-centre beside a button), each then cut by
// the `captions` (which stand beside what they point at), the one that shows the room
// largest, up to `most`; of two as large, the larger box. With no such box, what is left
// once every obstacle is cut away.
Box restArea(Box screen, std::span<const Box> frame, std::span<const Box> captions,
             const LevelRoom& room, float most);

// What a level's resting view has to show, in map units.
struct LevelRoom {
    Box results;    // the result buildings
    Box placed;     // whatever stands on the map already (guides, supplies); may be empty
    int par = 1;    // the level's fewest buildings: room for that many below the results
    float top = 0;  // canvas units kept free above the results (their target letters)
    float side = 0; // canvas units kept free left and right of it (the letters beside buildings)
};

struct RestPose {
    float scale = 1;
    Vec2 position; // the map's anchored position in the canvas
};

// Room for one building with its letter and the links around it.
inline constexpr float kRoomCell = 200;
// The resting view never zooms further in than this, however small the level.
inline constexpr float kMostRestScale = 2;

// The room a level needs: the result row and the placed buildings, and below the results
// `par` cells in the number of columns that lets the whole show largest in `area`.
Box levelRoom(const LevelRoom& room, Box area);
// The largest scale from `least` to `most` at which the room fits `area` (a room that does
// not fit even at `least` rests there), and the position that centres it (one too tall
// for the area keeps its top, the results, in view).
RestPose fitRest(const LevelRoom& room, Box area, float least, float most);

// The view of a finished machine in `area` (canvas units): the `machine`'s box (map units)
// as large as fits, from `least` to `most`, centred there. One that does not fit even at
// `least` shows what it can, its `results` first: their box kept in view (the top of the
// machine where it is too tall, its middle where too wide), or centred when they alone
// are larger than the area.
RestPose frameMachine(Box machine, Box results, Box area, float least, float most);

} // namespace glyph

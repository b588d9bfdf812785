#include "flow/RestView.h"

#include <algorithm>

namespace glyph {

namespace {

float area(const Box& b) {
    return b.empty() ? 0.0f : b.width() * b.height();
}

Box shrunkTop(Box b, float top) {
    b.max.y -= top;
    return b;
}

// The room with `columns` columns of cells under the result row.
Box roomWith(const LevelRoom& room, int columns) {
    const int par = std::max(room.par, 1);
    const int rows = (par + columns - 1) / columns;
    const float width = static_cast<float>(columns) * kRoomCell;
    const float cx = room.results.empty() ? 0.0f : room.results.centre().x;
    const float top = room.results.empty() ? 0.0f : room.results.min.y;
    const Box cells{{cx - width / 2, top - static_cast<float>(rows) * kRoomCell},
                    {cx + width / 2, top}};
    return room.results.merged(room.placed).merged(cells);
}

float scaleFor(const Box& room, const Box& area) {
    if (room.empty() || area.empty()) {
        return 0;
    }
    return std::min(area.width() / room.width(), area.height() / room.height());
}

} // namespace

Box Box::merged(const Box& other) const {
    if (other.empty()) {
        return *this;
    }
    if (empty()) {
        return other;
    }
    return {{std::min(min.x, other.min.x), std::min(min.y, other.min.y)},
            {std::max(max.x, other.max.x), std::max(max.y, other.max.y)}};
}

Box freeArea(Box screen, std::span<const Box> obstacles) {
    Box free = screen;
    for (const Box& o : obstacles) {
        const Box cut{{std::max(o.min.x, free.min.x), std::max(o.min.y, free.min.y)},
                      {std::min(o.max.x, free.max.x), std::min(o.max.y, free.max.y)}};
        if (cut.empty()) {
            continue;
        }
        const Box keep[] = {
            {free.min, {free.max.x, cut.min.y}}, // below it
            {{free.min.x, cut.max.y}, free.max}, // above it
            {free.min, {cut.min.x, free.max.y}}, // left of it
            {{cut.max.x, free.min.y}, free.max}, // right of it
        };
        const Box* best = &keep[0];
        for (const Box& k : keep) {
            if (area(k) > area(*best)) {
                best = &k;
            }
        }
        free = *best;
    }
    return free;
}

Box levelRoom(const LevelRoom& room, Box area) {
    const Box inside = shrunkTop(area, room.top);
    const int par = std::max(room.par, 1);
    Box best = roomWith(room, 1);
    float bestScale = scaleFor(best, inside);
    for (int columns = 2; columns <= par; ++columns) {
        const Box candidate = roomWith(room, columns);
        const float s = scaleFor(candidate, inside);
        if (s > bestScale) {
            best = candidate;
            bestScale = s;
        }
    }
    return best;
}

RestPose fitRest(const LevelRoom& room, Box area, float least, float most) {
    const Box inside = shrunkTop(area, room.top);
    const Box box = levelRoom(room, area);
    const float fit = scaleFor(box, inside);
    RestPose pose;
    pose.scale = std::clamp(fit, least, most);
    pose.position = inside.centre() - box.centre() * pose.scale;
    // Too tall even at the least scale: the results stay in view at the top, the room
    // below them runs off the bottom to be panned to.
    if (box.height() * pose.scale > inside.height()) {
        pose.position.y = inside.max.y - box.max.y * pose.scale;
    }
    return pose;
}

} // namespace glyph

#include "flow/RestView.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace glyph {

namespace {

float area(const Box& b) {
    return b.empty() ? 0.0f : b.width() * b.height();
}

// The part of `area` the room's buildings may take: their letters stand around them at
// their canvas size, whatever the scale.
Box roomArea(Box b, const LevelRoom& room) {
    b.max.y -= room.top;
    b.min.x += room.side;
    b.max.x -= room.side;
    return b;
}

bool overlaps(const Box& a, const Box& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

void addEdge(std::vector<float>& edges, float v, float lo, float hi) {
    if (v > lo && v < hi) {
        edges.push_back(v);
    }
}

void sortUnique(std::vector<float>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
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

Box restArea(Box screen, std::span<const Box> frame, std::span<const Box> captions,
             const LevelRoom& room, float most) {
    // The candidates' edges: their tops and bottoms where a control's are, their half
    // widths about the middle where a control's sides are.
    const float middle = screen.centre().x;
    std::vector<float> ys{screen.min.y, screen.max.y};
    std::vector<float> halves{screen.width() / 2};
    for (const Box& o : frame) {
        addEdge(ys, o.min.y, screen.min.y, screen.max.y);
        addEdge(ys, o.max.y, screen.min.y, screen.max.y);
        addEdge(halves, std::abs(o.min.x - middle), 0, screen.width() / 2);
        addEdge(halves, std::abs(o.max.x - middle), 0, screen.width() / 2);
    }
    sortUnique(ys);
    sortUnique(halves);
    Box best;
    float bestScale = -1;
    for (std::size_t bottom = 0; bottom < ys.size(); ++bottom) {
        for (std::size_t top = bottom + 1; top < ys.size(); ++top) {
            // The widest clear box between these two heights is the only one worth trying.
            for (auto half = halves.rbegin(); half != halves.rend(); ++half) {
                const Box box{{middle - *half, ys[bottom]}, {middle + *half, ys[top]}};
                if (std::any_of(frame.begin(), frame.end(),
                                [&](const Box& o) { return overlaps(o, box); })) {
                    continue;
                }
                const Box free = freeArea(box, captions);
                const float s =
                    std::min(scaleFor(levelRoom(room, free), roomArea(free, room)), most);
                if (s > bestScale || (s == bestScale && area(free) > area(best))) {
                    best = free;
                    bestScale = s;
                }
                break;
            }
        }
    }
    if (bestScale < 0) {
        std::vector<Box> all(frame.begin(), frame.end());
        all.insert(all.end(), captions.begin(), captions.end());
        return freeArea(screen, all);
    }
    return best;
}

Box levelRoom(const LevelRoom& room, Box area) {
    const Box inside = roomArea(area, room);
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
    const Box inside = roomArea(area, room);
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

RestPose frameMachine(Box machine, Box results, Box area, float least, float most) {
    machine = machine.merged(results);
    RestPose pose;
    pose.scale = std::max(least, std::min(scaleFor(machine, area), most));
    const float s = pose.scale;
    pose.position = area.centre() - machine.centre() * s;
    if (results.empty()) {
        results = machine;
    }
    // Per axis: a machine wider or taller than the area keeps its results' box inside it.
    const auto keepResults = [s](float& at, float areaLo, float areaHi, float lo, float hi,
                                 float resultsLo, float resultsHi, float preferred) {
        if ((hi - lo) * s <= areaHi - areaLo) {
            return;
        }
        const float lowest = areaLo - resultsLo * s;  // the results on the area's low edge
        const float highest = areaHi - resultsHi * s; // ... on its high edge
        at = lowest <= highest ? std::clamp(preferred, lowest, highest) : (lowest + highest) / 2;
    };
    keepResults(pose.position.x, area.min.x, area.max.x, machine.min.x, machine.max.x,
                results.min.x, results.max.x, pose.position.x);
    keepResults(pose.position.y, area.min.y, area.max.y, machine.min.y, machine.max.y,
                results.min.y, results.max.y, area.max.y - machine.max.y * s);
    return pose;
}

} // namespace glyph

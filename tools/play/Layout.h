#pragma once

#include "rules/GameplayConfig.h"
#include "rules/GridSnap.h"
#include "scene/BuildingTemplates.h"

#include <cstdlib>
#include <vector>

namespace glyph::play {

// The map's grid in whole map units, as the layout works in them.
constexpr int kGrid = static_cast<int>(GameplayConfig::GridSize);
// A port picture reaches half a cell beyond its building's edge.
constexpr int kPortReach = kGrid / 2;
constexpr int kScreenHeight = 1920;

// The screen the map is laid out for: 1920 pixels tall, `width` wide (the level's layout
// is matched on its height, so a wider screen shows more of the map's width).
struct Screen {
    int width = 1080;
    int panFrames = 57;

    // The map's origin on the screen once the view is set up: at zoom 1, pushed against
    // its lower limit (900 units below the middle), it stands 60 pixels above the bottom
    // of the screen, in the middle of its width; `panFrames` frames of s (1000 pixels a
    // second) move it up (57: to 1010, the results just under the top row of controls).
    double originY() const { return 960 - 900 + panFrames * 1000.0 / 60; }

    int left() const { return -width / 2; }
    int right() const { return width / 2; }

    // Whether a map rectangle (centre x, y; size w, h) is on the screen, clear of the
    // controls.
    bool shows(double x, double y, double w, double h) const;
};

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

inline bool strictlyOverlap(const Box& a, const Box& b) {
    return std::abs(a.x - b.x) * 2 < a.w + b.w && std::abs(a.y - b.y) * 2 < a.h + b.h;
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

// Where the game puts a building dropped at `v` on one axis (whole units stay whole).
inline int snapAxis(int v, int offset) {
    return static_cast<int>(snapToGrid(static_cast<float>(v), static_cast<float>(offset)));
}

// Gives every piece a spot on the map beside the level's `results` so that all of it,
// each link's route included, shows on `screen` clear of the controls: the whole map
// searched at once first, then tree by tree. False when no search finds one.
bool layOut(const Screen& screen, std::vector<Piece>& pieces, const std::vector<Box>& results);

} // namespace glyph::play

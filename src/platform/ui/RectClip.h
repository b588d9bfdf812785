#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec.h"

namespace glyph {

class Node;

// An axis-aligned rectangle in screen pixels.
struct ScreenRect {
    Vec2 min;
    Vec2 max;
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Clips its node's subtree to the node's UI rectangle: what lies outside is neither
// drawn nor hit. Scrolling content (the toolbar) sits under one.
class RectClip : public Component {
public:
    // Exact test against the (possibly rotated) rectangle; hit testing uses this.
    bool containsWorldPoint(Vec2 worldPoint) const;
    // The rectangle's screen bounds, for a renderer that clips axis-aligned.
    ScreenRect worldBounds() const;
};

// The bounds of `n`'s rectangle under `m` (its world matrix, or a placed layer's).
ScreenRect boundsUnder(const Node& n, const Affine& m);

// The intersection of the bounds of every enabled RectClip on `node` and its ancestors;
// false when nothing clips it. The result may be empty (nothing of it shows).
bool effectiveClip(const Node& node, ScreenRect& out);

} // namespace glyph

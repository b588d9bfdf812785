/*
 * Works out clipping in two forms. A point test uses the node's transformed rectangle itself,
 * while effectiveClip intersects axis-aligned bounds gathered from a node up to its root.
 */
#include "platform/ui/RectClip.h"

#include "platform/core/Node.h"

#include <algorithm>

namespace glyph {

bool RectClip::containsWorldPoint(Vec2 worldPoint) const {
    // A zero determinant means the matrix flattens the rectangle and has no inverse, so no point
    // counts as inside.
    return node().worldMatrix().determinant() != 0 && node().rectContainsWorldPoint(worldPoint);
}

ScreenRect RectClip::worldBounds() const {
    return boundsUnder(node(), node().worldMatrix());
}

ScreenRect boundsUnder(const Node& n, const Affine& m) {
    const Vec2 lo = n.rectMin();
    const Vec2 hi = lo + n.size;
    const Vec2 corners[4] = {m.apply(lo), m.apply({hi.x, lo.y}), m.apply(hi),
                             m.apply({lo.x, hi.y})};
    // Starting from a real corner, not from zero, keeps the origin from stretching the bounds.
    ScreenRect r{corners[0], corners[0]};
    for (const Vec2& c : corners) {
        r.min = {std::min(r.min.x, c.x), std::min(r.min.y, c.y)};
        r.max = {std::max(r.max.x, c.x), std::max(r.max.y, c.y)};
    }
    return r;
}

bool effectiveClip(const Node& node, ScreenRect& out) {
    bool clipped = false;
    for (const Node* n = &node; n; n = n->parent()) {
        for (const auto& c : n->components()) {
            const auto* clip = dynamic_cast<const RectClip*>(c.get());
            if (!clip || !clip->enabled()) {
                continue;
            }
            const ScreenRect b = clip->worldBounds();
            // The first clip found sets the rectangle; with none, out stays unwritten.
            if (!clipped) {
                out = b;
                clipped = true;
            } else {
                // Disjoint clips cross over: x spans 0 to 10 and 20 to 30 give min 20 and max 10,
                // which ScreenRect::empty reports.
                out.min = {std::max(out.min.x, b.min.x), std::max(out.min.y, b.min.y)};
                out.max = {std::min(out.max.x, b.max.x), std::min(out.max.y, b.max.y)};
            }
        }
    }
    return clipped;
}

} // namespace glyph

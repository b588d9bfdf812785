/*
 * Finds the graphics under a point by walking the tree from the root, parents before children, and
 * then reversing the list so that the last visited comes first. World matrices are built on the
 * way down, and a node that is inactive, lets rays through or clips the point away ends the search
 * of its whole subtree.
 */
#include "platform/ui/Raycast.h"

#include "platform/core/Node.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectClip.h"

#include <algorithm>

namespace glyph {

namespace {

// The same test as Node::rectContainsWorldPoint, on a world matrix already at hand. A
// node scaled to nothing holds no point (its inverse would map every point to its pivot).
bool rectHolds(const Node& n, const Affine& world, Vec2 p) {
    if (world.determinant() == 0) {
        return false;
    }
    const Vec2 local = world.inverse().apply(p);
    const Vec2 min = n.rectMin();
    // All four edges count as inside.
    return local.x >= min.x && local.x <= min.x + n.size.x && local.y >= min.y &&
           local.y <= min.y + n.size.y;
}

void collect(const Node& n, const Affine& parentWorld, Vec2 p, std::vector<RaycastHit>& out) {
    if (!n.activeSelf()) {
        return;
    }
    const Affine world = parentWorld * n.localMatrix();
    Graphic* target = nullptr;
    for (const auto& c : n.components()) {
        Component* comp = c.get();
        if (!comp->enabled()) {
            continue;
        }
        if (const auto* group = dynamic_cast<const FadeGroup*>(comp)) {
            if (!group->blocksRaycasts) {
                // Also drops a target already found on this node, since hits are stored only after
                // the loop.
                return;
            }
        } else if (dynamic_cast<const RectClip*>(comp)) {
            if (!rectHolds(n, world, p)) {
                return;
            }
        } else if (auto* g = dynamic_cast<Graphic*>(comp)) {
            // The first matching graphic wins, so a node yields at most one hit.
            if (!target && g->raycastTarget && g->isActiveAndEnabled() && rectHolds(n, world, p)) {
                target = g;
            }
        }
    }
    if (target) {
        out.push_back({const_cast<Node*>(&n), target, n.tag});
    }
    for (const auto& child : n.children()) {
        collect(*child, world, p, out);
    }
}

} // namespace

void raycastAll(const Node& root, Vec2 screenPoint, std::vector<RaycastHit>& out) {
    out.clear();
    collect(root, Affine{}, screenPoint, out);
    std::reverse(out.begin(), out.end());
}

} // namespace glyph

#pragma once

// Whether the screen that is open stays usable on a window of any size: the canvas laid
// over W x H pixels as a resize lays it, then every button that takes clicks must lie
// inside the window, be big enough to hit, and be what a press at its centre reaches.

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Raycast.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace glyph::test {

struct ScreenRect {
    Vec2 min;
    Vec2 max;
};

// The node's UI rectangle on the screen, in pixels (the box around its corners).
inline ScreenRect screenRect(const Node& n) {
    const Affine m = n.worldMatrix();
    const Vec2 lo = n.rectMin();
    const Vec2 corners[] = {lo, {lo.x + n.size.x, lo.y}, {lo.x, lo.y + n.size.y}, lo + n.size};
    ScreenRect r{m.apply(corners[0]), m.apply(corners[0])};
    for (const Vec2& c : corners) {
        const Vec2 p = m.apply(c);
        r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
        r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
    }
    return r;
}

// The node a click at a point goes to, as the event system picks it: the topmost raycast
// target, then up its parents to the first one that handles clicks.
inline const Node* clickedAt(const World& world, Vec2 point, std::vector<RaycastHit>& hits) {
    raycastAll(world.root(), point, hits);
    for (const Node* n = hits.empty() ? nullptr : hits.front().node; n; n = n->parent()) {
        for (const auto& c : n->components()) {
            if (c->enabled() && dynamic_cast<const PointerClickHandler*>(c.get())) {
                return n;
            }
        }
    }
    return nullptr;
}

// A button the player can see and press now: interactable, and no enclosing fade group
// hides it or lets presses through (that is how a screen is put away).
inline bool shownAndPressable(const Button& b) {
    if (!b.isInteractable()) {
        return false;
    }
    for (const Node* n = &b.node(); n; n = n->parent()) {
        for (const auto& c : n->components()) {
            const auto* group = dynamic_cast<const FadeGroup*>(c.get());
            if (group && group->enabled() && (!group->blocksRaycasts || group->alpha() <= 0)) {
                return false;
            }
        }
    }
    return true;
}

// Lays every canvas over `screen` pixels and lists what is wrong with the buttons that take
// clicks now, one line each; empty when the screen fits. `minSide` is the smallest short
// side, in pixels, a button may have. At least one button must take clicks. With `within`,
// only the buttons under that node count: the screen on top, whatever lies covered below.
inline std::vector<std::string> screenFitFaults(World& world, Vec2 screen, float minSide,
                                                int settleFrames = 30,
                                                const Node* within = nullptr) {
    Canvas::updateAll(world, screen);
    for (int i = 0; i < settleFrames; ++i) {
        world.frame(1.0 / 60);
    }
    std::vector<Button*> buttons;
    (within ? *const_cast<Node*>(within) : world.root()).getComponentsInChildren(buttons);
    std::vector<std::string> faults;
    std::vector<RaycastHit> hits;
    constexpr float kSlack = 0.5f; // rounding of the canvas scale
    int usable = 0;
    for (const Button* b : buttons) {
        if (!shownAndPressable(*b)) {
            continue;
        }
        const Node& n = b->node();
        const ScreenRect r = screenRect(n);
        // A backdrop that takes every touch beside its dialog covers the whole window.
        if (r.min.x <= 0 && r.min.y <= 0 && r.max.x >= screen.x && r.max.y >= screen.y) {
            continue;
        }
        ++usable;
        const Vec2 size = r.max - r.min;
        std::ostringstream where;
        where << n.path() << " at [" << r.min.x << ", " << r.min.y << "] - [" << r.max.x << ", "
              << r.max.y << "]: ";
        if (r.min.x < -kSlack || r.min.y < -kSlack || r.max.x > screen.x + kSlack ||
            r.max.y > screen.y + kSlack) {
            faults.push_back(where.str() + "not inside the window");
        }
        if (std::min(size.x, size.y) < minSide) {
            faults.push_back(where.str() + "smaller than " + std::to_string(minSide) + " px");
        }
        const Vec2 centre = (r.min + r.max) * 0.5f;
        if (const Node* got = clickedAt(world, centre, hits); got != &n) {
            faults.push_back(where.str() + "a press at its centre goes to " +
                             (got ? got->path() : std::string("nothing")));
        }
    }
    if (usable == 0) {
        faults.push_back("no button takes clicks");
    }
    return faults;
}

} // namespace glyph::test

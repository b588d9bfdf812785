/*
 * Fits outermost canvases to the screen by setting their node's scale, size, pivot and position;
 * updateAll() picks the canvases and updateFromScreen() does the fitting.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/World.h"

#include <algorithm>
#include <vector>

namespace glyph {

void Canvas::updateFromScreen(Vec2 screenPixels) {
    // The negated tests also reject NaN; the previous layout then stays.
    if (!(screenPixels.y > 0) || !(screenPixels.x > 0)) {
        return;
    }
    Node& n = node();
    const float narrowestWidth = kReferenceResolution.y * kNarrowestAspect;
    // For 1080 × 2400 the ratios are 1.25 and about 1.219; the smaller wins, giving about 886 ×
    // 1969 units.
    scale_ = std::min(screenPixels.y / kReferenceResolution.y, screenPixels.x / narrowestWidth);
    screen_ = screenPixels;
    n.setLocalScale({scale_, scale_, 1});
    n.size = {screenPixels.x / scale_, screenPixels.y / scale_};
    n.pivot = {0.5f, 0.5f};
    const Vec3 at = n.worldPosition();
    n.setWorldPosition({screenPixels.x * 0.5f, screenPixels.y * 0.5f, at.z});
}

void Canvas::updateAll(World& world, Vec2 screenPixels) {
    std::vector<Canvas*> canvases;
    world.root().getComponentsInChildren(canvases, true);
    for (Canvas* c : canvases) {
        // The search starts at the parent, since the canvas would otherwise find itself.
        const Node* parent = c->node().parent();
        if (!parent || !parent->getComponentInParent<Canvas>()) {
            c->updateFromScreen(screenPixels);
        }
    }
}

} // namespace glyph

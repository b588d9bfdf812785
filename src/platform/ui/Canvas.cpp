/*
 * Fits outermost canvases to the screen: one scale is chosen from the pixel size, the node is
 * sized in UI units and centred, and the clamped insets are kept in pixels. safeRect later divides
 * them by that same scale.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/World.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"

#include <algorithm>
#include <vector>

namespace glyph {

void Canvas::updateFromScreen(Vec2 screenPixels, Insets safePixels) {
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // sizes.
    if (!(screenPixels.y > 0) || !(screenPixels.x > 0)) {
        return;
    }
    // A platform that reports more than the screen leaves at least its middle line.
    const auto within = [](float v, float most) { return v > 0 ? std::min(v, most) : 0.0f; };
    insets_ = {within(safePixels.left, screenPixels.x / 2),
               within(safePixels.top, screenPixels.y / 2),
               within(safePixels.right, screenPixels.x / 2),
               within(safePixels.bottom, screenPixels.y / 2)};
    Node& n = node();
    const float narrowestWidth = kReferenceResolution.y * kNarrowestAspect;
    // The smaller ratio wins. For 1080 × 2400 the height gives 1.25 and the width 1080 / 886.15 =
    // 1.21875, so the canvas becomes about 886 × 1969 units.
    scale_ = std::min(screenPixels.y / kReferenceResolution.y, screenPixels.x / narrowestWidth);
    screen_ = screenPixels;
    n.setLocalScale({scale_, scale_, 1});
    n.size = {screenPixels.x / scale_, screenPixels.y / scale_};
    n.pivot = {0.5f, 0.5f};
    const Vec3 at = n.worldPosition();
    n.setWorldPosition({screenPixels.x * 0.5f, screenPixels.y * 0.5f, at.z});
}

Rect Canvas::safeRect() const {
    const Vec2 half = node().size * 0.5f;
    const float s = scale_ != 0 ? scale_ : 1.0f;
    // The y axis points up, so the bottom inset raises the minimum and the top inset lowers the
    // maximum.
    return {{-half.x + insets_.left / s, -half.y + insets_.bottom / s},
            {half.x - insets_.right / s, half.y - insets_.top / s}};
}

void Canvas::updateAll(World& world, Vec2 screenPixels) {
    const Device* device = world.services().device;
    const Insets safe = device ? device->safeInsets() : Insets{};
    std::vector<Canvas*> canvases;
    world.root().getComponentsInChildren(canvases, true);
    for (Canvas* c : canvases) {
        // The search starts at the parent, so that a canvas does not find itself and count as an
        // inner one.
        const Node* parent = c->node().parent();
        if (!parent || !parent->getComponentInParent<Canvas>()) {
            c->updateFromScreen(screenPixels, safe);
        }
    }
}

} // namespace glyph

/*
 * Measures a canvas and runs the stored placement rules again when its screen size or insets
 * differ from those last applied.
 */
#include "scene/CanvasLayout.h"

#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"

#include <utility>

namespace glyph {

LayoutArea LayoutArea::of(const Canvas& canvas) {
    LayoutArea a;
    a.canvas = canvas.node().size;
    a.safe = canvas.safeRect();
    // The threshold comes to 6 * 260 + 2 * 344 + 2 * 16 = 2280 units of safe width.
    a.wide = a.safe.size().x >= layout::kWideFrom;
    return a;
}

void CanvasLayout::add(Rule rule) {
    rules_.push_back(std::move(rule));
    if (const Canvas* canvas = node().getComponent<Canvas>()) {
        area_ = LayoutArea::of(*canvas);
        // Runs the new rule at once, so a screen added later is placed without waiting for a
        // change.
        rules_.back()(area_);
    }
}

void CanvasLayout::apply() {
    const Canvas* canvas = node().getComponent<Canvas>();
    if (!canvas) {
        return;
    }
    // Recorded so that onUpdate can tell the next change.
    screen_ = canvas->screenSize();
    insets_ = canvas->safeInsets();
    area_ = LayoutArea::of(*canvas);
    for (const Rule& rule : rules_) {
        rule(area_);
    }
}

void CanvasLayout::onUpdate() {
    const Canvas* canvas = node().getComponent<Canvas>();
    if (canvas && (canvas->screenSize() != screen_ || canvas->safeInsets() != insets_)) {
        apply();
    }
}

CanvasLayout& canvasLayout(Node& canvasNode) {
    if (auto* existing = canvasNode.getComponent<CanvasLayout>()) {
        return *existing;
    }
    return *canvasNode.addComponent<CanvasLayout>();
}

} // namespace glyph

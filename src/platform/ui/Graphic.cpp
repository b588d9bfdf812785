/*
 * Combines a graphic's own colour and tint with the fade groups above it, recomputed on each call
 * by walking up to the root.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Node.h"
#include "platform/ui/FadeGroup.h"

namespace glyph {

float groupAlpha(const Node& node) {
    float alpha = 1;
    for (const Node* n = &node; n; n = n->parent()) {
        for (const auto& c : n->components()) {
            if (const auto* group = dynamic_cast<const FadeGroup*>(c.get());
                group && group->enabled()) {
                // Two nested groups at 0.5 give 0.25; without enabled groups the result stays 1.
                alpha *= group->alpha();
            }
        }
    }
    return alpha;
}

float effectiveAlpha(const Graphic& graphic) {
    return graphic.color.a * graphic.tint.a * groupAlpha(graphic.node());
}

Color drawColor(const Graphic& graphic) {
    const Color& c = graphic.color;
    const Color& t = graphic.tint;
    return {c.r * t.r, c.g * t.g, c.b * t.b, effectiveAlpha(graphic)};
}

} // namespace glyph

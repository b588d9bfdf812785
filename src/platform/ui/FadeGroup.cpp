/*
 * Limits the alpha a group can hold and combines the interactable flags of nested groups by
 * walking up to the root.
 */
#include "platform/ui/FadeGroup.h"

#include "platform/core/Node.h"

#include <algorithm>
#include <cmath>

namespace glyph {

void FadeGroup::setAlpha(float alpha) {
    // NaN is caught first, since std::clamp would return it unchanged.
    alpha_ = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
}

bool groupsInteractable(const Node& node) {
    for (const Node* n = &node; n; n = n->parent()) {
        for (const auto& c : n->components()) {
            if (const auto* group = dynamic_cast<const FadeGroup*>(c.get());
                group && group->enabled() && !group->interactable) {
                return false;
            }
        }
    }
    return true;
}

} // namespace glyph

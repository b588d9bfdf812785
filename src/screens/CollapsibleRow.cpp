/*
 * Takes a row out of its parent's column and puts it back. Collapsing records each moved sibling
 * with its offset, and expanding replays that record in reverse.
 */
#include "screens/CollapsibleRow.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace glyph {

void CollapsibleRow::setCollapsed(bool collapsed) {
    Node* parent = node().parent();
    if (collapsed != collapsed_ && parent) {
        collapsed_ = collapsed;
        if (collapsed) {
            room_ = pitch > 0 ? pitch : node().size.y;
            const float y = node().localPosition().y;
            moved_.clear();
            for (const auto& child : parent->children()) {
                const float at = child->localPosition().y;
                if (child.get() != &node() && at != y) {
                    // With a pitch of 100, siblings above go down 50 and those below up 50,
                    // matching what the shorter panel loses at either end of its centred height.
                    moved_.emplace_back(child->handle(), at > y ? -room_ / 2 : room_ / 2);
                }
            }
            parent->size.y -= room_;
        } else {
            parent->size.y += room_;
        }
        // Back by the very amounts, whatever has moved in between.
        for (const auto& [handle, by] : moved_) {
            if (Node* n = world().resolve(handle)) {
                Vec3 p = n->localPosition();
                p.y += collapsed ? by : -by;
                n->setLocalPosition(p);
            }
        }
        if (!collapsed) {
            moved_.clear();
            room_ = 0;
        }
    }
    // Runs even when the state is unchanged or there is no parent, so the node's own visibility
    // follows the argument.
    node().setActive(!collapsed);
}

} // namespace glyph

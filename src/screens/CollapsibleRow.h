#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <utility>
#include <vector>

namespace glyph {

// A row of a panel that can be taken out. Collapsed, it is hidden, what stands above it
// moves down and what stands below it moves up by half its `pitch` each, and the panel
// shrinks by the pitch, so no gap is left where it stood; shown again, all of it goes back.
class CollapsibleRow : public Component {
public:
    // The room the row takes in its panel's column: its own height and its share of the
    // space between rows (set by the scene); 0 takes the row's own height.
    float pitch = 0;

    void setCollapsed(bool collapsed);
    bool collapsed() const { return collapsed_; }

private:
    bool collapsed_ = false;
    float room_ = 0;                              // how far the panel shrank
    std::vector<std::pair<Handle, float>> moved_; // each sibling moved and by how much
};

} // namespace glyph

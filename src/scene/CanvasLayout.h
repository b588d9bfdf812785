#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec.h"

#include <functional>
#include <vector>

namespace glyph {

class Canvas;

// The measures every screen is laid out with, in canvas units. A touch target is at least
// 48 dp: the 1080-unit reference canvas is a 360 dp phone, so 1 dp is 3 units.
namespace layout {
inline constexpr float kDp = 3;
inline constexpr float kTarget = 48 * kDp; // the smallest side of anything pressed
inline constexpr float kMargin = 24;       // from the safe area's edges
inline constexpr float kGap = 16;          // between two controls side by side
// The toolbar in one row of six, with the bottom controls in its band at either end,
// needs this much safe width; a narrower canvas keeps two rows behind one window.
inline constexpr float kWideToolbarSlot = 260;
inline constexpr float kWideControls = 2 * kTarget + kGap + kMargin + kGap; // one end's cluster
inline constexpr float kWideFrom = 6 * kWideToolbarSlot + 2 * kWideControls + 2 * kGap;
} // namespace layout

// Where a screen may lay its pieces now, in the canvas's units about its centre.
struct LayoutArea {
    Vec2 canvas; // the whole canvas, backdrops reach its edges
    Rect safe;   // clear of the screen's insets: every control, caption and dialog lies in it
    // A landscape canvas: the toolbar holds all six buildings in one row and the bottom
    // controls stand in its band beside them.
    bool wide = false;

    static LayoutArea of(const Canvas& canvas);
};

// Lays the screens out again whenever their canvas goes over a screen of another size or
// safe area: each screen adds the rule that places its pieces from the area. On the
// canvas node; the rules run in the order they were added (the toolbar before what
// points at it).
class CanvasLayout : public Component {
public:
    using Rule = std::function<void(const LayoutArea&)>;

    void add(Rule rule);
    // Runs every rule for the canvas as it is now.
    void apply();
    const LayoutArea& area() const { return area_; }

    void onUpdate() override;

private:
    std::vector<Rule> rules_;
    LayoutArea area_;
    Vec2 screen_; // the screen and insets of the last apply
    Insets insets_;
};

// The canvas's layout, added to it the first time it is asked for.
CanvasLayout& canvasLayout(Node& canvasNode);

} // namespace glyph

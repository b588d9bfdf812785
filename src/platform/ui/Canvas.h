#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec.h"

namespace glyph {

class World;

// Marks a UI root. The layout is authored for a 1080 × 1920 portrait screen and matches
// the height: the node's scale is screenHeight / 1920 on both axes, its rectangle covers
// the screen in UI units (width screenWidth / scale, height 1920), its pivot is the
// rectangle's centre and it sits at the centre of the screen.
class Canvas : public Component {
public:
    static constexpr Vec2 kReferenceResolution{1080, 1920};
    // The narrowest screen the layout is made for (a 9 : 19.5 phone). A window narrower
    // still is matched on its width instead, so the layout's width stays in view.
    static constexpr float kNarrowestAspect = 9.0f / 19.5f;

    // Lays the canvas over a screen of this many pixels, of which `safePixels` along the
    // edges are unsafe (see safeRect); backends call it at start-up and on every resize.
    // The canvas is 1920 units high (more on a screen narrower than kNarrowestAspect) and
    // as wide as the screen. A screen without height is ignored.
    void updateFromScreen(Vec2 screenPixels, Insets safePixels = {});
    // Every canvas that is not inside another canvas (inner canvases follow their outer one),
    // with the safe-area insets the world's device reports.
    static void updateAll(World& world, Vec2 screenPixels);

    float scaleFactor() const { return scale_; }
    Vec2 screenSize() const { return screen_; }
    // The safe-area insets in pixels, each within half the screen.
    Insets safeInsets() const { return insets_; }
    // The part of the canvas clear of the insets, in the canvas's own units about its
    // centre: where every control, caption and dialog must lie.
    Rect safeRect() const;

private:
    float scale_ = 1;
    Vec2 screen_ = kReferenceResolution;
    Insets insets_;
};

} // namespace glyph

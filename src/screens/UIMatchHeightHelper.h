#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec.h"

namespace glyph {

class Canvas;

// Shrinks a piece of layout on screens narrower than 9 : 16, where the height-matched
// canvas is narrower than the 1080 units it was laid out for. Measured once, at the first
// frame, and again whenever the canvas it sits on is laid over a screen of another size (a
// desktop window resized). Keep it off a node that something else scales (a dialog's
// bounce node).
class UIMatchHeightHelper : public Component {
public:
    static constexpr float kReferenceAspect = 0.5625f; // 9 : 16

    Vec3 baseScale{1, 1, 1}; // the local scale at creation

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    void OnResolutionChange();

    const Canvas* canvas_ = nullptr; // the canvas it sits on, found at the first frame
    Vec2 screen_;                    // the canvas's screen when last measured
};

} // namespace glyph

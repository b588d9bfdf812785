#include "screens/UIMatchHeightHelper.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "screens/GameObjectUtils.h"

#include <algorithm>

namespace glyph {

void UIMatchHeightHelper::onCreate() {
    baseScale = node().localScale();
}

void UIMatchHeightHelper::onStart() {
    canvas_ = node().getComponentInParent<Canvas>();
    OnResolutionChange();
}

void UIMatchHeightHelper::onUpdate() {
    if (canvas_ && (canvas_->screenSize().x != screen_.x || canvas_->screenSize().y != screen_.y)) {
        GameObjectUtils::ResetCameraAspect();
        OnResolutionChange();
    }
}

void UIMatchHeightHelper::OnResolutionChange() {
    if (canvas_) {
        screen_ = canvas_->screenSize();
    }
    // Narrower than any phone (a desktop window) the canvas itself matches the width:
    // shrinking on here would make the pieces smaller than the window needs.
    constexpr float kNarrowestPhone = 9.0f / 21.0f;
    const float a = std::max(GameObjectUtils::CameraAspect(world()), kNarrowestPhone);
    node().setLocalScale(a < kReferenceAspect ? baseScale * (a / kReferenceAspect) : baseScale);
}

} // namespace glyph

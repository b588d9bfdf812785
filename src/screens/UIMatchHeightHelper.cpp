#include "screens/UIMatchHeightHelper.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "screens/GameObjectUtils.h"

namespace glyph {

void UIMatchHeightHelper::onCreate() {
    baseScale = node().localScale();
}

void UIMatchHeightHelper::onStart() {
    OnResolutionChange();
}

void UIMatchHeightHelper::onUpdate() {
    const Canvas* canvas = node().getComponentInParent<Canvas>();
    if (canvas && (canvas->screenSize().x != screen_.x || canvas->screenSize().y != screen_.y)) {
        GameObjectUtils::ResetCameraAspect();
        OnResolutionChange();
    }
}

void UIMatchHeightHelper::OnResolutionChange() {
    if (const Canvas* canvas = node().getComponentInParent<Canvas>()) {
        screen_ = canvas->screenSize();
    }
    const float a = GameObjectUtils::CameraAspect(world());
    node().setLocalScale(a < kReferenceAspect ? baseScale * (a / kReferenceAspect) : baseScale);
}

} // namespace glyph

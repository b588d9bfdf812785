/*
 * Small helpers for nodes, screen measurements and tweens of plain numbers. The aspect and the
 * screen size are measured on first use and kept in statics shared by every caller, so a changed
 * screen shows up only after ResetCameraAspect and ForgetScreenSize, each of which clears just its
 * own value.
 */
#include "screens/GameObjectUtils.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"

#include <memory>
#include <utility>

namespace glyph {

// -1 marks the aspect as not measured yet; CameraAspect tests for exactly this value.
float GameObjectUtils::cameraAspect = -1;
Vec2 GameObjectUtils::screenSize_{0, 0};

void GameObjectUtils::SetLocalPosX(Node& trans, float x) {
    Vec3 p = trans.localPosition();
    p.x = x;
    trans.setLocalPosition(p);
}

void GameObjectUtils::SetLocalPosY(Node& trans, float y) {
    Vec3 p = trans.localPosition();
    p.y = y;
    trans.setLocalPosition(p);
}

void GameObjectUtils::SetLocalPosZ(Node& trans, float z) {
    Vec3 p = trans.localPosition();
    p.z = z;
    trans.setLocalPosition(p);
}

void GameObjectUtils::ResetCameraAspect() {
    cameraAspect = -1;
}

float GameObjectUtils::CameraAspect(World& world) {
    if (cameraAspect == -1) {
        const Device* device = world.services().device;
        const float a = device ? device->cameraAspect()
                               : Canvas::kReferenceResolution.x / Canvas::kReferenceResolution.y;
        // Kept as width over height of the upright screen, so at most 1: a 1920 x 1080 window's
        // 1.78 becomes 0.5625.
        cameraAspect = a > 1 ? 1 / a : a;
    }
    return cameraAspect;
}

Vec2 GameObjectUtils::ScreenSize(World& world) {
    const Vec2 d{screenSize_.x, screenSize_.y};
    // A length of almost zero means not measured. If the device reports 0 x 0, that is stored but
    // measured again on the next call.
    if (d.x * d.x + d.y * d.y < 1e-10f) {
        const Device* device = world.services().device;
        float w =
            device ? static_cast<float>(device->screenWidth()) : Canvas::kReferenceResolution.x;
        float h =
            device ? static_cast<float>(device->screenHeight()) : Canvas::kReferenceResolution.y;
        // The shorter side is returned as the width, whichever way the screen is turned: 1920 x
        // 1080 gives {1080, 1920}.
        if (w > h) {
            std::swap(w, h);
        }
        screenSize_ = {w, h};
    }
    return screenSize_;
}

void GameObjectUtils::ForgetScreenSize() {
    screenSize_ = {0, 0};
}

namespace {

template <class T> struct Held {
    T value;
    std::function<void(T)> onUpdate;
};

} // namespace

Tween GameObjectUtils::TweenFloat(World& world, float from, float to, float duration,
                                  std::function<void(float)> onUpdate) {
    // Both lambdas share this block, so the getter reads what the setter last wrote, starting from
    // `from`, and the value outlives this call for as long as the tween keeps them.
    auto held = std::make_shared<Held<float>>(Held<float>{from, std::move(onUpdate)});
    return world.tweens().floatTo(
        Handle{}, [held] { return held->value; },
        [held](float v) {
            held->value = v;
            if (held->onUpdate) {
                held->onUpdate(held->value);
            }
        },
        to, duration);
}

Tween GameObjectUtils::TweenInt(World& world, std::int32_t from, std::int32_t to, float duration,
                                std::function<void(std::int32_t)> onUpdate) {
    auto held = std::make_shared<Held<std::int32_t>>(Held<std::int32_t>{from, std::move(onUpdate)});
    // The empty handle ties the tween to no node, so a caller whose onUpdate captures an object
    // must stop the tween before that object goes.
    return world.tweens().intTo(
        Handle{}, [held] { return static_cast<int>(held->value); },
        [held](int v) {
            held->value = v;
            if (held->onUpdate) {
                held->onUpdate(held->value);
            }
        },
        to, duration);
}

} // namespace glyph

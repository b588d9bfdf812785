#pragma once

#include "platform/core/Vec.h"
#include "platform/tween/TweenManager.h"

#include <cstdint>
#include <functional>

namespace glyph {

class Node;
class World;

// Small helpers for scene code: one coordinate of a position, the screen's proportions
// (measured once and kept for the whole run) and tweens of a plain number. There is no
// camera object: the main camera is the screen, as the world's device reports it.
class GameObjectUtils {
public:
    GameObjectUtils() = delete;

    static void SetLocalPosX(Node& trans, float x);
    static void SetLocalPosY(Node& trans, float y);
    static void SetLocalPosZ(Node& trans, float z);

    // The next CameraAspect measures again.
    static void ResetCameraAspect();
    // Short side / long side of the screen, the same in portrait and landscape; measured at
    // the first call. Without a device the reference 1080 × 1920 is taken.
    static float CameraAspect(World& world);
    // The screen in pixels, short side first; measured at the first call. The game never
    // measures it again; tests and a new device may ForgetScreenSize.
    static Vec2 ScreenSize(World& world);
    static void ForgetScreenSize();

    // Tweens a number from `from` to `to` over `duration` seconds of game time and hands
    // every new value to `onUpdate` (which may be empty). The caller may add settings or
    // kill it; onUpdate() on the returned tween would replace nothing of ours.
    static Tween TweenFloat(World& world, float from, float to, float duration,
                            std::function<void(float)> onUpdate);
    // The same for a whole number; the in-between values are rounded to the nearest.
    static Tween TweenInt(World& world, std::int32_t from, std::int32_t to, float duration,
                          std::function<void(std::int32_t)> onUpdate);

private:
    static float cameraAspect;
    static Vec2 screenSize_;
};

} // namespace glyph

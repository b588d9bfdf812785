#pragma once

#include "platform/core/Vec.h"

#include <optional>
#include <vector>

namespace glyph {

// One animation of a picture: keyframes of its scale, rotation and offset over time.
// Each channel has its own keys and is linear between them, holding its first value
// before the first key and its last after the last. A channel without keys is left alone.
struct AnimationClip {
    template <class T> struct Key {
        float t = 0;
        T value{};
    };

    float duration = 0;               // seconds
    std::vector<Key<Vec2>> scale;     // multiplies the rest scale
    std::vector<Key<float>> rotation; // degrees, added to the rest rotation
    std::vector<Key<Vec2>> offset;    // added to the rest position

    // Keys must be added in time order. Each returns the clip, for chaining.
    AnimationClip& scaleKey(float t, float s) { return scaleKey(t, Vec2{s, s}); }
    AnimationClip& scaleKey(float t, Vec2 s);
    AnimationClip& rotationKey(float t, float degrees);
    AnimationClip& offsetKey(float t, Vec2 offset);

    // Sets duration to the last key's time when it is shorter.
    void fitDuration();

    // The pose at time t (0..duration); nullopt for a channel without keys.
    std::optional<Vec2> sampleScale(float t) const;
    std::optional<float> sampleRotation(float t) const;
    std::optional<Vec2> sampleOffset(float t) const;
};

} // namespace glyph

/*
 * Stores keyframes per channel and samples them by time. The key methods append without sorting,
 * and sampling uses a binary search, so keys have to arrive in time order. Each channel is sampled
 * on its own and may have different key times.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

namespace glyph {

namespace {

float lerp(float a, float b, float f) {
    return a + (b - a) * f;
}
Vec2 lerp(Vec2 a, Vec2 b, float f) {
    return {lerp(a.x, b.x, f), lerp(a.y, b.y, f)};
}

template <class T>
std::optional<T> sample(const std::vector<AnimationClip::Key<T>>& keys, float t) {
    if (keys.empty()) {
        return std::nullopt;
    }
    // These two early returns also guard the search below: past them, there is a key on either
    // side of t.
    if (t <= keys.front().t) {
        return keys.front().value;
    }
    if (t >= keys.back().t) {
        return keys.back().value;
    }
    // First key after t; the one before it is at or before t.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float v, const auto& k) { return v < k.t; });
    const auto prev = next - 1;
    const float span = next->t - prev->t;
    // With scale 0 at 0 s and 1 at 0.4 s, t = 0.1 gives 0.25. Two keys at the same time make a
    // jump, and the later one wins at that instant.
    return span > 0 ? lerp(prev->value, next->value, (t - prev->t) / span) : next->value;
}

} // namespace

AnimationClip& AnimationClip::scaleKey(float t, Vec2 s) {
    scale.push_back({t, s});
    return *this;
}

AnimationClip& AnimationClip::rotationKey(float t, float degrees) {
    rotation.push_back({t, degrees});
    return *this;
}

AnimationClip& AnimationClip::offsetKey(float t, Vec2 o) {
    offset.push_back({t, o});
    return *this;
}

// Only ever lengthens: a duration beyond the last key stays, and the last pose is held until then.
void AnimationClip::fitDuration() {
    for (float last :
         {scale.empty() ? 0.0f : scale.back().t, rotation.empty() ? 0.0f : rotation.back().t,
          offset.empty() ? 0.0f : offset.back().t}) {
        duration = std::max(duration, last);
    }
}

std::optional<Vec2> AnimationClip::sampleScale(float t) const {
    return sample(scale, t);
}
std::optional<float> AnimationClip::sampleRotation(float t) const {
    return sample(rotation, t);
}
std::optional<Vec2> AnimationClip::sampleOffset(float t) const {
    return sample(offset, t);
}

} // namespace glyph

/*
 * Wraps animation and effect calls in null checks, so a building without a skeleton or effect can
 * make them unconditionally.
 */
#include "rules/BuildingLooks.h"

#include "platform/anim/ParticleEffect.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/core/Node.h"

namespace glyph {

namespace {
// Both clip calls must use the same track, or the queued loop would not wait for the clip played
// once.
constexpr int kTrack = 0;
}

Node* skeletonNode(SkeletonAnimation* spine) {
    return spine ? &spine->node() : nullptr;
}

void playOnce(SkeletonAnimation* spine, std::string_view clip) {
    if (spine) {
        spine->setAnimation(kTrack, clip, false);
    }
}

void queueLoop(SkeletonAnimation* spine, std::string_view clip) {
    if (spine) {
        spine->addAnimation(kTrack, clip, true, 0);
    }
}

void startEffect(ParticleEffect* effect) {
    if (effect) {
        effect->play();
    }
}

void setEmissionRate(ParticleEffect* effect, float particlesPerSecond) {
    if (effect) {
        effect->setEmissionRate(particlesPerSecond);
    }
}

} // namespace glyph

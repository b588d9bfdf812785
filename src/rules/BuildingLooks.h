#pragma once

#include <string_view>

namespace glyph {

class Node;
class ParticleEffect;
class SkeletonAnimation;

// The buildings' calls into the skeletal animation player and the particle effects, all
// on track 0. Each takes "none" (nullptr) and then does nothing.

// The skeleton's scene object, or nullptr.
Node* skeletonNode(SkeletonAnimation* spine);
// Plays `clip` once at once, dropping whatever was queued.
void playOnce(SkeletonAnimation* spine, std::string_view clip);
// Queues `clip` to loop after the current one.
void queueLoop(SkeletonAnimation* spine, std::string_view clip);
void startEffect(ParticleEffect* effect);
void setEmissionRate(ParticleEffect* effect, float particlesPerSecond);

} // namespace glyph

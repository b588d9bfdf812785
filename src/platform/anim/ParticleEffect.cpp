#include "platform/anim/ParticleEffect.h"

#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace glyph {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
float lerp(float a, float b, float f) {
    return a + (b - a) * f;
}
} // namespace

ParticleEffect::ParticleEffect(const Settings& settings)
    : settings_(settings), slots_(settings.capacity), random_(settings.seed),
      rate_(std::max(0.0f, settings.emissionRate)) {}

// Restarts the emission clock and fires the burst; particles still alive are kept.
void ParticleEffect::play() {
    playing_ = true;
    emitted_ = 0;
    carry_ = 0;
    for (int i = 0; i < settings_.burst; ++i) {
        emit();
    }
}

void ParticleEffect::stop(bool clearParticles) {
    playing_ = false;
    carry_ = 0;
    if (clearParticles) {
        clear();
    }
}

void ParticleEffect::emit() {
    // Puffs, sparks and smoke are all for show: none while the player asks for less motion.
    if (attached() && world().presentation().reducedMotion) {
        return;
    }
    if (count_ >= slots_.size()) {
        return; // every slot taken
    }
    const Settings& s = settings_;
    Particle& p = slots_[count_++];
    p.position = {random_.randomRange(-0.5f, 0.5f) * s.emitArea.x,
                  random_.randomRange(-0.5f, 0.5f) * s.emitArea.y};
    const float angle = (s.direction + random_.randomRange(-0.5f, 0.5f) * s.spread) * kDegToRad;
    const float speed = s.speed + random_.randomRange(-1.0f, 1.0f) * s.speedJitter;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.age = 0;
    p.lifetime = std::max(1e-3f, s.lifetime + random_.randomRange(-1.0f, 1.0f) * s.lifetimeJitter);
    p.size = s.startSize;
    p.alpha = s.startAlpha;
}

void ParticleEffect::simulate(float dt) {
    if (dt <= 0) {
        return;
    }
    const Settings& s = settings_;
    // Age and move the live ones; a dead one takes the last live one's slot.
    for (std::size_t i = 0; i < count_;) {
        Particle& p = slots_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, so the particle moved into this slot is still handled in this
            // step.
            p = slots_[--count_];
            continue;
        }
        p.velocity += s.gravity * dt;
        p.position += p.velocity * dt;
        const float f = p.age / p.lifetime;
        p.size = lerp(s.startSize, s.endSize, f);
        p.alpha = lerp(s.startAlpha, s.endAlpha, f);
        ++i;
    }
    if (!playing_) {
        return;
    }
    float emitting = dt;
    if (s.duration > 0) {
        // Only the part of the step inside the duration emits: with a duration of 0.5, 0.4 already
        // elapsed and a step of 0.25, that is 0.1 s.
        emitting = std::min(dt, s.duration - emitted_);
        emitted_ += dt;
    }
    if (emitting > 0) {
        carry_ += rate_ * emitting;
        // The slack absorbs rounding, so 10 per second for 0.5 s gives 5, not 4.
        while (carry_ >= 1.0f - 1e-4f) {
            // Spent even if emit() finds no free slot, so a full effect builds up no backlog to
            // release later.
            carry_ -= 1.0f;
            emit();
        }
    }
    if (s.duration > 0 && emitted_ >= s.duration) {
        playing_ = false;
        carry_ = 0;
    }
}

void ParticleEffect::onUpdate() {
    simulate(world().time().deltaTime);
}

void ParticleEffect::onEnable() {
    if (settings_.playOnEnable) {
        play();
    }
}

// Switched off (back in the pool, say): nothing lingers for the next use.
void ParticleEffect::onDisable() {
    stop(true);
}

} // namespace glyph

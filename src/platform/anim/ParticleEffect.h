#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec.h"
#include "platform/services/Random.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace glyph {

// Stand-in for a particle effect: a fixed number of particle slots simulated on game time
// in this node's local space, seeded, so the same settings give the same particles.
// A renderer draws particles() with the node's world transform.
//
// play() starts emitting (and the burst); stop() stops emitting and lets live particles
// finish their life. emissionRate may change at any time: 0 stops new particles, the live
// ones finish. When every slot is taken new particles are skipped.
class ParticleEffect : public Component {
public:
    struct Settings {
        std::size_t capacity = 64;
        float emissionRate = 10;  // particles per second
        int burst = 0;            // particles emitted at once by play()
        float duration = 0;       // seconds of emission after play(); 0 = until stop()
        float lifetime = 1;       // seconds, each particle
        float lifetimeJitter = 0; // +- seconds
        float speed = 50;         // units per second
        float speedJitter = 0;
        float direction = 90; // degrees, 0 = +x, 90 = up
        float spread = 360;   // degrees of the emission cone
        Vec2 emitArea;        // particles start in this box around the origin
        Vec2 gravity;         // units per second squared
        float startSize = 10, endSize = 10;
        float startAlpha = 1, endAlpha = 0;
        std::uint64_t seed = 1;
        bool playOnEnable = false;
    };

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0;
        float alpha = 1;
    };

    ParticleEffect() : ParticleEffect(Settings{}) {}
    explicit ParticleEffect(const Settings& settings);

    void play();
    // Stops emitting; live particles finish. With clear they go at once too.
    void stop(bool clear = false);
    void clear() { count_ = 0; }
    bool isPlaying() const { return playing_; }
    // Emitting or still showing particles.
    bool isAlive() const { return playing_ || count_ > 0; }

    float emissionRate() const { return rate_; }
    void setEmissionRate(float perSecond) { rate_ = perSecond < 0 ? 0 : perSecond; }
    const Settings& settings() const { return settings_; }
    // Restarts the random sequence (the next play() does not).
    void reseed(std::uint64_t seed) { random_.seed(seed); }

    std::span<const Particle> particles() const { return {slots_.data(), count_}; }
    std::size_t capacity() const { return slots_.size(); }

    // Moves the simulation on by `dt` seconds (onUpdate does this every frame).
    void simulate(float dt);
    void onUpdate() override;
    void onEnable() override;
    void onDisable() override;

private:
    void emit();

    Settings settings_;
    std::vector<Particle> slots_; // live ones first
    std::size_t count_ = 0;
    Random random_;
    float rate_;
    float carry_ = 0;   // fractional particles owed
    float emitted_ = 0; // seconds since play()
    bool playing_ = false;
};

} // namespace glyph

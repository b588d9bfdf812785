/*
 * Checks a particle emitter by its live count and its playing state under changing rates, bursts,
 * limits and seeds. The first three tests step the effect by hand in frames of 1/60 s, while the
 * last lets world frames drive it. Expected counts are rate times seconds, which holds only as
 * long as the 1 s lifetime outlasts the emission being counted.
 */
#include "platform/anim/ParticleEffect.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyph;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

ParticleEffect::Settings smoke() {
    ParticleEffect::Settings s;
    s.capacity = 32;
    s.emissionRate = 4;
    s.lifetime = 1.0f;
    s.speed = 30;
    s.spread = 40;
    s.gravity = {0, -10};
    s.startAlpha = 1;
    s.endAlpha = 0;
    s.seed = 99;
    return s;
}

// Rounds to the nearest whole frame, since a product a hair under a whole number would lose a
// frame to truncation: 0.9 s gives 54 frames.
void run(ParticleEffect& fx, float seconds) {
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) {
        fx.simulate(kFrame);
    }
}

} // namespace

TEST(ParticleEffectTest, EmitsAtItsRateAndRateZeroStopsNewParticles) {
    World world;
    auto* fx = world.createNode("Smoke")->addComponent<ParticleEffect>(smoke());
    EXPECT_FALSE(fx->isPlaying());
    run(*fx, 1.0f);
    EXPECT_TRUE(fx->particles().empty()); // nothing before play()

    fx->play();
    run(*fx, 0.9f); // 4 per second, each living 1 s
    // Births fall near 0.25, 0.5 and 0.75 s, and none of the three is 1 s old yet.
    EXPECT_EQ(fx->particles().size(), 3u);
    for (const auto& p : fx->particles()) {
        EXPECT_LT(p.alpha, 1.0f); // fading with age
        EXPECT_GT(p.position.y, 0.0f);
    }

    fx->setEmissionRate(0);
    EXPECT_TRUE(fx->isPlaying());
    run(*fx, 0.5f);
    EXPECT_GE(fx->particles().size(), 1u); // live ones finish their life
    EXPECT_LE(fx->particles().size(), 2u);
    run(*fx, 1.0f);
    EXPECT_TRUE(fx->particles().empty());
    EXPECT_TRUE(fx->isPlaying()); // still playing, just emitting nothing

    fx->setEmissionRate(4);
    run(*fx, 0.5f);
    EXPECT_EQ(fx->particles().size(), 2u);
}

TEST(ParticleEffectTest, SameSeedSameParticles) {
    ParticleEffect a(smoke()), b(smoke());
    a.play();
    b.play();
    run(a, 0.8f);
    run(b, 0.8f);
    ASSERT_EQ(a.particles().size(), b.particles().size());
    ASSERT_FALSE(a.particles().empty());
    for (std::size_t i = 0; i < a.particles().size(); ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
        EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
    }
    auto other = smoke();
    other.seed = 100;
    ParticleEffect c(other);
    c.play();
    run(c, 0.8f);
    EXPECT_NE(c.particles()[0].velocity, a.particles()[0].velocity);
}

TEST(ParticleEffectTest, StopCapacityBurstAndDuration) {
    auto s = smoke();
    s.capacity = 5;
    s.emissionRate = 100;
    s.burst = 3;
    ParticleEffect fx(s);
    fx.play();
    EXPECT_EQ(fx.particles().size(), 3u); // the burst comes at once
    run(fx, 0.5f);
    // Half a second at 100 per second would add about 50 to the burst of 3.
    EXPECT_EQ(fx.particles().size(), 5u); // never more than its slots
    fx.stop();
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_TRUE(fx.isAlive());
    // Outlasts the 1 s lifetime even of a particle born just before the stop.
    run(fx, 1.1f);
    EXPECT_FALSE(fx.isAlive());

    s.burst = 0;
    s.capacity = 64;
    s.emissionRate = 10;
    s.duration = 0.5f;
    ParticleEffect timed(s);
    timed.play();
    run(timed, 0.9f);
    EXPECT_FALSE(timed.isPlaying()); // emission ended by itself
    // 10 per second for 0.5 s makes 5, and at 0.9 s none has expired, so this counts everything
    // emitted.
    EXPECT_EQ(timed.particles().size(), 5u);
}

TEST(ParticleEffectTest, RunsOnGameTimeAndClearsWhenSwitchedOff) {
    World world;
    Node* node = world.createNode("Fx");
    auto* fx = node->addComponent<ParticleEffect>(smoke());
    fx->play();
    for (int i = 0; i < 30; ++i) {
        world.frame(kFrame);
    }
    EXPECT_FALSE(fx->particles().empty());
    node->setActive(false); // back to the pool, say
    EXPECT_TRUE(fx->particles().empty());
    EXPECT_FALSE(fx->isPlaying());
}

#pragma once
// One token of steady play, shared by the allocation test and the benchmark: a tween that
// restarts whenever it completes, and a routine of one of four shapes (a reused wait,
// frame waits, a short routine restarted by handle, a nested one with delayed calls).
#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"

#include <vector>

namespace glyph::steadyplay {

constexpr double kFrame = 1.0 / 60.0;
// 3 to 36 frames: the whole play repeats every 36 frames, so the warm-up reaches the peak
// number of frames alive at once and nothing later needs a new block.
constexpr float kPeriods[] = {0.05f, 0.1f, 0.15f, 0.2f, 0.3f, 0.6f};

struct Token : Component {
    int kind = 0;
    float period = 0.1f;
    int laps = 0;
    int resumes = 0;
    RoutineHandle routine;

    void onStart() override {
        tween();
        restart();
    }

    void tween() {
        ++laps;
        world()
            .tweens()
            .localPosition(node(), {static_cast<float>(laps % 5), 0, 0}, period)
            .ease(laps % 2 ? Ease::OutBack : Ease::Linear)
            .onComplete([this] { tween(); });
    }

    void restart() {
        RoutineScheduler& r = world().routines();
        r.stop(routine);
        switch (kind) {
        case 0:
            routine = r.start(this, reusedWait());
            break;
        case 1:
            routine = r.start(this, frames());
            break;
        case 2:
            routine = r.start(this, shortLived());
            break;
        default:
            routine = r.start(this, nested());
            break;
        }
    }

    Routine reusedWait() {
        WaitForSeconds w(period);
        for (;;) {
            co_await w;
            ++resumes;
        }
    }
    Routine frames() {
        for (;;) {
            co_await WaitForFrame{};
            ++resumes;
        }
    }
    Routine shortLived() {
        for (int i = 0; i < 3; ++i) {
            co_await WaitForSeconds(period);
            ++resumes;
        }
        restart(); // stops this very routine and starts the next
    }
    Routine step() {
        co_await WaitForSeconds(period);
        ++resumes;
    }
    Routine nested() {
        for (;;) {
            co_await step();
            world().routines().delayedCall(this, period / 2, [this] { ++resumes; });
        }
    }
};

// Puts `count` tokens into the world, cycling through the shapes and periods.
inline std::vector<Token*> populate(World& world, int count) {
    std::vector<Token*> tokens;
    for (int i = 0; i < count; ++i) {
        auto* t = world.createNode("token")->addComponent<Token>();
        t->kind = i % 4;
        t->period = kPeriods[i % 6];
        tokens.push_back(t);
    }
    return tokens;
}

} // namespace glyph::steadyplay

#pragma once

#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"

#include <functional>

namespace glyph::test {

inline constexpr double kFrame = 1.0 / 60.0;

// A component that runs a hook in its per-frame call.
struct Host : Component {
    std::function<void()> update;
    void onUpdate() override {
        if (update) {
            update();
        }
    }
};

// Flips a flag when the routine frame holding it is destroyed.
struct Guard {
    bool* destroyed;
    explicit Guard(bool* d) : destroyed(d) {}
    Guard(const Guard&) = delete;
    ~Guard() { *destroyed = true; }
};

// A world on the 60 fps virtual clock with one host component.
struct RoutineWorld {
    World world;
    Node* node = world.createNode("host");
    Host* host = node->addComponent<Host>();
    RoutineScheduler& routines = world.routines();

    std::uint64_t frame() const { return world.time().frameCount; }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.frame(kFrame);
        }
    }
};

} // namespace glyph::test

#pragma once

namespace glyph {

class World;
class Component;

// Runs the coroutines. (Being built out: see the routine folder.)
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    void advance();
    // Stops every routine owned by this component (it was destroyed or deactivated).
    void stopOwnedBy(const Component* owner);

private:
    World& world_;
};

} // namespace glyph

#pragma once

namespace glyph {

class World;

// Pointer dispatch to UI elements. (Being built out: see the ui folder.)
class EventSystem {
public:
    explicit EventSystem(World& world) : world_(world) {}
    // Called by the world right after the input latch, every frame.
    void process();

private:
    World& world_;
};

} // namespace glyph

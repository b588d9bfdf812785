#pragma once

namespace glyph {

class World;

// Named templates and their idle copies. (Being built out: see the pool folder.)
class ObjectPool {
public:
    explicit ObjectPool(World& world) : world_(world) {}

private:
    World& world_;
};

} // namespace glyph

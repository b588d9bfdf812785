#pragma once

namespace glyph {

class World;

// Owns every tween. (Being built out: see the tween folder.)
class TweenManager {
public:
    explicit TweenManager(World& world) : world_(world) {}
    void advance(float gameDt, float realDt);

private:
    World& world_;
};

} // namespace glyph

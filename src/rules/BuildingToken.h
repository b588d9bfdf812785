#pragma once

namespace glyph {

class BuildingBase;
class BuildingHost;
class Node;

// What a building knows of one of its output puffs (the letter tokens that drift out of an
// unlinked output). The map's `Character` is the implementation.
class BuildingToken {
public:
    // Starts a puff at `building`'s output port showing letter `charId`.
    virtual void InitBuilding(int charId, BuildingBase* building, BuildingHost* gameManager) = 0;
    // Stops it without completing its motion.
    virtual void OnRemove() = 0;
    // The token's scene object (what goes back to the pool).
    virtual Node& tokenNode() = 0;

protected:
    ~BuildingToken() = default;
};

} // namespace glyph

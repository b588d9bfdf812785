#pragma once

#include "platform/core/Vec.h"

#include <span>
#include <string_view>

namespace glyph {

class BuildingBase;
class Node;
class World;

// The authored shape of one building kind. Footprints and ports are chosen with the snap
// offsets so that, wherever a building snaps, each port sits on a cell centre (a multiple
// of the grid size): with offset 0 on an axis the ports lie at multiples of 50 from the
// centre, with offset 25 at odd multiples of 25. Letters flow upward: inputs on the bottom
// edge, the output on the top edge.
struct BuildingShape {
    std::string_view name; // template name, also the building's `BuildingName`
    Vec2 size;             // footprint
    Vec2 snapoffset;
    int inputs = 0;
    float inX[3] = {0, 0, 0}; // input ports along the bottom, left to right
    float inY = 0;
    bool hasOutput = true;
    float outX = 0;
    float outY = 0;
    std::string_view picture; // the body's picture
};

// Every building template, in toolbar order first, the result last.
std::span<const BuildingShape> buildingShapes();
const BuildingShape* findBuildingShape(std::string_view name);

// Builds one building of `shape` under `parent` (the pool's factories and the toolbar
// use the same look) and returns its component.
BuildingBase* makeBuilding(const BuildingShape& shape, Node& parent);

// Registers the building templates and the map's pieces ("LineBase", "Line", "Character",
// "CharacterUI", the two connection effects) with the world's pool.
void registerMapTemplates(World& world);

// Picture names of the map's art.
namespace art {
inline constexpr std::string_view kPortInFree = "Map/PortInFree";
inline constexpr std::string_view kPortInLinked = "Map/PortInLinked";
inline constexpr std::string_view kPortOutFree = "Map/PortOutFree";
inline constexpr std::string_view kPortOutLinked = "Map/PortOutLinked";
} // namespace art

} // namespace glyph

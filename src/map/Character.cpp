#include "map/Character.h"

namespace glyph {

// Placeholder until the map lands in full.
void Character::Init(int, LineBase*, BuildingHost*) {}
void Character::InitBuildng(int, BuildingBase*, BuildingHost*) {}
void Character::OnRemove() {}

} // namespace glyph

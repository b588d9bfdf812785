#include "rules/BuildingBase.h"

namespace glyph {

// Placeholder until the map lands in full.
BuildingToken* BuildingBase::SpawnCharater() {
    return nullptr;
}
void BuildingBase::restartPuffs() {}
void BuildingBase::stopPuffs() {}

} // namespace glyph

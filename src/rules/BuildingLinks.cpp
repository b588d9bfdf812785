#include "rules/BuildingBase.h"

namespace glyph {

// Placeholder until the map lands in full.
bool BuildingBase::Link(BuildingBase*) {
    return false;
}
void BuildingBase::AutoLink(BuildingBase*) {}
void BuildingBase::Unlink(BuildingLink*) {}
void BuildingBase::UnlinkAll() {}
void BuildingBase::RemoveInGoLine(BuildingLink*) {}
const std::vector<Node*>& BuildingBase::validIns() {
    return validIns_;
}

} // namespace glyph

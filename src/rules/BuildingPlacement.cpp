#include "rules/BuildingBase.h"

#include "platform/core/Node.h"

namespace glyph {

// Placeholder until the map lands in full.
void BuildingBase::OnPointerUp(const PointerEvent&) {}
bool BuildingBase::isMovingOk() {
    return false;
}
bool BuildingBase::isMovingOk(Vec3) {
    return false;
}
void BuildingBase::spawnTempClone(int) {}
bool BuildingBase::isOverLap(Vec3, Vec2, BuildingBase*) {
    return false;
}
bool BuildingBase::isHitDelete() {
    return false;
}
void BuildingBase::shake() {}
void BuildingBase::OnMove() {}
void BuildingBase::OnRemove() {}
Vec2 BuildingBase::size() const {
    return node().size;
}
void BuildingBase::onUpdate() {}
void BuildingBase::release() {}

} // namespace glyph

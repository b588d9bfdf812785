#include "flow/GameManager.h"

namespace glyph {

// Placeholder until the map lands in full.
void GameManager::AddBuilding(BuildingBase*) {}
void GameManager::RemoveBuilding(BuildingBase*) {}
bool GameManager::isValidPlacePos(Vec3, Vec2, BuildingBase*, bool) {
    return false;
}
bool GameManager::isInMap(Vec3, Vec2) {
    return false;
}
BuildingBase* GameManager::ClosestBuildingToPos(Vec3, BuildingBase*) {
    return nullptr;
}
void GameManager::ShowDeleteZone(bool, float, bool) {}
void GameManager::SortBuilding() {}
int GameManager::SortByPos(const BuildingBase*, const BuildingBase*) {
    return 0;
}
const std::vector<RaycastHit>& GameManager::Raycast() {
    return hits_;
}

} // namespace glyph

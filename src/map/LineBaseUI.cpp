#include "map/LineBaseUI.h"

namespace glyph {

// Placeholder until the map lands in full.
void LineBaseUI::Init(BuildingHost*) {}
void LineBaseUI::PlayAnim() {}
void LineBaseUI::StopAinm() {}
CharacterUI* LineBaseUI::SpawnCharater() {
    return nullptr;
}

} // namespace glyph

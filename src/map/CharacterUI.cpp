#include "map/CharacterUI.h"

namespace glyph {

// Placeholder until the map lands in full.
void CharacterUI::Init(int, LineBaseUI*, BuildingHost*) {}
void CharacterUI::OnRemove() {}

} // namespace glyph

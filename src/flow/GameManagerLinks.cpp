#include "flow/GameManager.h"

namespace glyph {

// Placeholder until the map lands in full.
void GameManager::PlayDotFX(std::string_view, Node*) {}

} // namespace glyph

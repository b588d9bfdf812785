#include "map/LineBase.h"

namespace glyph {

// Placeholder until the map lands in full.
void LineBase::PlayAnim() {}
void LineBase::StopAinm() {}
Character* LineBase::SpawnCharater() {
    return nullptr;
}

} // namespace glyph

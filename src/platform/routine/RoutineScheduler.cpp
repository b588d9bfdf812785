#include "platform/routine/RoutineScheduler.h"

namespace glyph {

void RoutineScheduler::advance() {}
void RoutineScheduler::stopOwnedBy(const Component*) {}

} // namespace glyph

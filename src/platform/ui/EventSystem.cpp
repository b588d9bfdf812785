#include "platform/ui/EventSystem.h"

namespace glyph {

void EventSystem::process() {}

} // namespace glyph

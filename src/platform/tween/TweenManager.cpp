#include "platform/tween/TweenManager.h"

namespace glyph {

void TweenManager::advance(float, float) {}

} // namespace glyph

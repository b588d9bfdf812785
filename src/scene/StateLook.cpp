/*
 * Polls a watched flag and switches two nodes' active state only when it differs from the look
 * last shown.
 */
#include "scene/StateLook.h"

#include "platform/core/Node.h"

namespace glyph {

void StateLook::apply() {
    if (!watched) {
        return;
    }
    const int on = *watched ? 1 : 0;
    if (on == shown_) {
        return;
    }
    shown_ = on;
    if (whenTrue) {
        whenTrue->setActive(on == 1);
    }
    if (whenFalse) {
        whenFalse->setActive(on == 0);
    }
}

} // namespace glyph

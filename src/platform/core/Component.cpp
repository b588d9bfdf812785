/*
 * Turns changes in the enabled flag and the node's activity into create, enable and disable
 * callbacks, using live_ to call them only on a real change.
 */
#include "platform/core/Component.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace glyph {

World& Component::world() const {
    return node_->world();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    syncActivity();
}

bool Component::isActiveAndEnabled() const {
    return live_;
}

void Component::syncActivity() {
    if (destroyed_) {
        return;
    }
    if (!created_ && node_->activeInHierarchy()) {
        created_ = true;
        onCreate();
        if (destroyed_) {
            return;
        }
    }
    // Worked out after onCreate(), which may itself have disabled the component or deactivated the
    // node; created_ was set first so a nested call cannot create twice.
    const bool shouldLive = created_ && enabled_ && node_->activeInHierarchy();
    if (shouldLive && !live_) {
        live_ = true;
        if (!started_) {
            node_->world().queueStart(this);
        }
        onEnable();
    } else if (!shouldLive && live_) {
        live_ = false;
        onDisable();
    }
}

} // namespace glyph

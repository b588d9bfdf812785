/*
 * Derives the device's answers from settings and the world's clock, and counts quit requests
 * before passing them on.
 */
#include "platform/services/HeadlessDevice.h"

#include "platform/core/Time.h"

#include <cmath>

namespace glyph {

float HeadlessDevice::cameraAspect() const {
    return aspect_ ? *aspect_ : Device::cameraAspect();
}

void HeadlessDevice::requestQuit() {
    ++quitRequests_;
    if (onQuit_) {
        onQuit_();
    }
}

LocalDateTime HeadlessDevice::localNow() const {
    // Whole seconds only: a real time of 59.9 adds 59.
    return start_.plusSeconds(static_cast<std::int64_t>(std::floor(time_.realTime)));
}

} // namespace glyph

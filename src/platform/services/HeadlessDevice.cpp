/*
 * Simulates a device by recording quit requests and vibrations and deriving local time from the
 * world's clock.
 */
#include "platform/services/HeadlessDevice.h"

#include "platform/core/Time.h"

#include <cmath>
#include <cstddef>

namespace glyph {

float HeadlessDevice::cameraAspect() const {
    return aspect_ ? *aspect_ : Device::cameraAspect();
}

void HeadlessDevice::requestQuit() {
    // Counted first, so the handler already sees quitRequested() true.
    ++quitRequests_;
    if (onQuit_) {
        onQuit_();
    }
}

void HeadlessDevice::vibrate(int milliseconds, float strength) {
    if (!canVibrate_) {
        return;
    }
    // The newest ones are what a test or a report looks at.
    constexpr std::size_t kKept = 1024;
    if (pulses_.size() >= kKept) {
        pulses_.erase(pulses_.begin());
    }
    pulses_.push_back({time_.realTime, milliseconds, strength});
}

LocalDateTime HeadlessDevice::localNow() const {
    // Whole seconds only: real time 61.9 gives 09:01:01 with the default start.
    return start_.plusSeconds(static_cast<std::int64_t>(std::floor(time_.realTime)));
}

} // namespace glyph

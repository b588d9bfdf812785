/*
 * On start, sizes the canvas on the same node to the device's screen and safe insets; with no
 * canvas or no device it leaves things as they are.
 */
#include "screens/CanvasCameraHelper.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"

namespace glyph {

void CanvasCameraHelper::onStart() {
    auto* canvas = node().getComponent<Canvas>();
    const Device* device = world().services().device;
    if (canvas && device) {
        canvas->updateFromScreen(
            {static_cast<float>(device->screenWidth()), static_cast<float>(device->screenHeight())},
            device->safeInsets()); // a phone's notch from the first frame
    }
}

} // namespace glyph

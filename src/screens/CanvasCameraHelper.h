#pragma once

#include "platform/core/Component.h"

namespace glyph {

// Lays the canvas on its node over the screen the device reports: our canvases have no
// camera of their own, the screen is the main camera.
class CanvasCameraHelper : public Component {
public:
    void onStart() override;
};

} // namespace glyph

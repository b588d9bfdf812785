#include "scene/DialogFrame.h"

#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "scene/CanvasLayout.h"
#include "scene/Widgets.h"

#include <algorithm>

namespace glyph {

namespace {

// Far larger than any window, so nothing behind the dialog is left uncovered.
constexpr Vec2 kBackdropSize = widgets::kAnyWindow;
constexpr Color kBackdropColour{widgets::kNavy.r, widgets::kNavy.g, widgets::kNavy.b, 0.55f};
// A dialog may come this close to the safe area's edges before it is shrunk to fit.
constexpr float kDialogMargin = 12;

} // namespace

DialogFrame buildDialogFrame(Node& canvas, const char* name, const char* panelPicture,
                             Vec2 panelSize) {
    Node& root = *widgets::child(canvas, name, Canvas::kReferenceResolution);
    root.setActive(false); // opened by the screen manager
    auto* fade = root.addComponent<FadeGroup>();
    widgets::child(root, "Backdrop", kBackdropSize)->addComponent<Image>("", kBackdropColour);
    // The bounce scales the panel itself; the fit stays on its holder: the panel about the
    // safe area's middle, shrunk only where it would not fit in it.
    Node* fit = widgets::child(root, "Fit", panelSize);
    Node* panel = widgets::child(*fit, "Panel", panelSize);
    panel->addComponent<Image>(panelPicture);
    canvasLayout(canvas).add([&root, fit, panelSize](const LayoutArea& a) {
        root.size = a.canvas;
        const Vec2 room = a.safe.size() - Vec2{2, 2} * kDialogMargin;
        const float s = std::min({1.0f, room.x / panelSize.x, room.y / panelSize.y});
        fit->setLocalScale({s, s, 1});
        fit->setLocalPosition(Vec3{a.safe.center(), 0});
    });
    return {&root, fade, panel};
}

} // namespace glyph

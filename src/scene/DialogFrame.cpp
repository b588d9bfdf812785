#include "scene/DialogFrame.h"

#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "scene/Widgets.h"
#include "screens/UIMatchHeightHelper.h"

namespace glyph {

namespace {

// Far larger than any window, so nothing behind the dialog is left uncovered.
constexpr Vec2 kBackdropSize = widgets::kAnyWindow;
constexpr Color kBackdropColour{widgets::kNavy.r, widgets::kNavy.g, widgets::kNavy.b, 0.55f};

} // namespace

DialogFrame buildDialogFrame(Node& canvas, const char* name, const char* panelPicture,
                             Vec2 panelSize) {
    Node& root = *widgets::child(canvas, name, Canvas::kReferenceResolution);
    root.setActive(false); // opened by the screen manager
    auto* fade = root.addComponent<FadeGroup>();
    widgets::child(root, "Backdrop", kBackdropSize)->addComponent<Image>("", kBackdropColour);
    // The bounce scales the panel itself; the fit stays on its holder.
    Node* fit = widgets::child(root, "Fit", panelSize);
    fit->addComponent<UIMatchHeightHelper>();
    Node* panel = widgets::child(*fit, "Panel", panelSize);
    panel->addComponent<Image>(panelPicture);
    return {&root, fade, panel};
}

} // namespace glyph

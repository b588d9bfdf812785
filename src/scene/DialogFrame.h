#pragma once

#include "platform/core/Vec.h"

namespace glyph {

class FadeGroup;
class Node;

// The frame both small dialogs share: the dialog's node as the last child of the canvas,
// switched off, fading as a whole; under it a dim backdrop over the whole window that
// takes the touches meant for what is behind, and the panel (the bounce node) inside a
// holder that keeps it about the middle of the screen's safe area, shrunk only where the
// safe area is too small for it.
// The caller puts its dialog on `root`, with `fade` and `panel` as its fade and scale nodes.
struct DialogFrame {
    Node* root = nullptr;
    FadeGroup* fade = nullptr;
    Node* panel = nullptr;
};

DialogFrame buildDialogFrame(Node& canvas, const char* name, const char* panelPicture,
                             Vec2 panelSize);

} // namespace glyph

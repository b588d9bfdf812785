/*
 * Small factories for screen pieces: button and label both go through child, which names, sizes
 * and places a node, and then add their components to it.
 */
#include "scene/Widgets.h"

#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "screens/HButton.h"

namespace glyph::widgets {

Node* child(Node& parent, const char* name, Vec2 size, Vec2 at) {
    Node* n = parent.createChild(name);
    n->size = size;
    n->setAnchoredPosition(at);
    return n;
}

Button* button(Node& parent, const char* name, const char* picture, Vec2 size, Vec2 at) {
    Node* n = child(parent, name, size, at);
    // Added even when the picture name is empty: callers fetch this Image from the node to
    // recolour it or change its picture.
    n->addComponent<Image>(picture);
    auto* b = n->addComponent<Button>();
    n->addComponent<HButton>(); // shrinks while held, clicks
    return b;
}

TextLabel* label(Node& parent, const char* name, Vec2 size, Vec2 at, float fontSize, Color colour) {
    auto* text = child(parent, name, size, at)->addComponent<TextLabel>("", fontSize);
    text->color = colour;
    return text;
}

} // namespace glyph::widgets

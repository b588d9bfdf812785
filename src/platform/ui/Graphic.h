#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec.h"

namespace glyph {

// What Image and TextLabel share: a colour, whether hit testing sees it, and the tint a
// Button lays over it. The graphic fills its node's UI rectangle (Node::size, pivot).
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget;
    // Multiplies `color` when drawn; a Button that targets this graphic sets it.
    Color tint;

    // Drawn this frame: the node is active in the hierarchy and the component enabled.
    bool drawn() const { return isActiveAndEnabled(); }

protected:
    explicit Graphic(bool raycastTargetByDefault) : raycastTarget(raycastTargetByDefault) {}
};

// The product of the alphas of every enabled FadeGroup on `node` and its ancestors.
float groupAlpha(const Node& node);

// Colour alpha × tint alpha × every enclosing fade group's alpha.
float effectiveAlpha(const Graphic& graphic);

// What the renderer paints with: colour × tint, alpha as effectiveAlpha.
Color drawColor(const Graphic& graphic);

} // namespace glyph

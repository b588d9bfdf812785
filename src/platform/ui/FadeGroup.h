#pragma once

#include "platform/core/Component.h"

namespace glyph {

class Node;

// Alpha, input and hit testing over a whole subtree (a dialog, the toolbar, a token).
// Only an enabled group has any effect; nested groups multiply their alphas.
class FadeGroup : public Component {
public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1, so a tween overshooting (OutBack) never inverts the picture.
    void setAlpha(float alpha);

    // False: the buttons below take no clicks (pointer down and up still arrive).
    bool interactable = true;
    // False: nothing below is hit, so presses fall through to what lies underneath.
    bool blocksRaycasts = true;

private:
    float alpha_ = 1;
};

// Every enabled FadeGroup on `node` and its ancestors is interactable.
bool groupsInteractable(const Node& node);

} // namespace glyph

#pragma once

#include "platform/core/Vec.h"

namespace glyph {

class Node;
class PopupUI;

namespace popupscreen {
inline constexpr Vec2 kPanelSize{820, 620};
inline constexpr Vec2 kAnswerSize{300, 144};
} // namespace popupscreen

// The yes/no popup (`PopupUI`, switched off) as the last child of `canvas`: a dim
// backdrop that takes every touch behind it and a panel with the title, the message,
// `BtnYes` and `BtnNo`, bound to the popup.
PopupUI* buildPopupScreen(Node& canvas);

} // namespace glyph

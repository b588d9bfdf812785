#pragma once

#include "platform/core/Vec.h"

namespace glyph {

class Button;
class Node;
class TextLabel;

// The pieces every screen of the scene is made of, on the 1080 × 1920 reference canvas
// (origin at the parent's centre, y up). Every button of the game is made by `button`,
// so all of them look and answer a press the same way.
namespace widgets {

inline constexpr Color kNavy{0.114f, 0.169f, 0.325f, 1};
inline constexpr Color kPaper{0.937f, 0.91f, 0.847f, 1};
// Covers the canvas of any window from 200 x 200 to 3840 x 2160 (a 3840 x 200 strip is
// about 37 000 units wide, a 200 x 2160 one about 9 600 high): backdrops and shades.
inline constexpr Vec2 kAnyWindow{40000, 40000};

// A child of `parent` of `size`, its origin `at` from the parent's centre.
Node* child(Node& parent, const char* name, Vec2 size, Vec2 at = {});
// A pressable picture, with the game's press feedback and click sound (HButton).
Button* button(Node& parent, const char* name, const char* picture, Vec2 size, Vec2 at);
// A text line, empty until the game writes it.
TextLabel* label(Node& parent, const char* name, Vec2 size, Vec2 at, float fontSize, Color colour);

} // namespace widgets

} // namespace glyph

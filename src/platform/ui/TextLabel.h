#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace glyph {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
// The body font for reading; the display font, rounder and bolder, for the title, level
// names and banners.
enum class TextFont { Body, Display };

// A line (or lines, split at '\n') of text laid out inside its node's UI rectangle; a text
// wider or taller than the rectangle is drawn smaller, to fit it.
// Labels sit on buttons, so by default they let presses through to what is behind.
class TextLabel : public Graphic {
public:
    TextLabel() : Graphic(false) {}
    explicit TextLabel(std::string content, float size = 36)
        : Graphic(false), text(std::move(content)), fontSize(size) {}

    std::string text;
    float fontSize = 36; // UI units; the canvas scale turns them into pixels
    HAlign horizontal = HAlign::Center;
    VAlign vertical = VAlign::Middle;
    TextFont font = TextFont::Body;
};

// How much smaller a text block must be drawn to fit its box: 1 when it fits, else the
// larger shrink of its width's and its height's. A box with no size takes the text as is.
inline float fitScale(Vec2 block, Vec2 box) {
    float s = 1;
    if (box.x > 0 && block.x > box.x) {
        s = box.x / block.x;
    }
    if (box.y > 0 && block.y > box.y && box.y / block.y < s) {
        s = box.y / block.y;
    }
    return s;
}

} // namespace glyph

#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace glyph {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// A line (or lines, split at '\n') of text laid out inside its node's UI rectangle.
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
};

} // namespace glyph

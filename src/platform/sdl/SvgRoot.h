#pragma once

#include "platform/core/Vec.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace glyph::svg {

// What the picture cache reads and rewrites of an SVG's root element, as plain text: no
// XML parser, only what nanosvg itself looks at before it draws. Every function is pure.

// The root element's tag: text[open] starts "<svg", text[close] is the first '>' after it.
struct RootTag {
    std::size_t open = std::string_view::npos, close = std::string_view::npos;
    bool found() const { return close != std::string_view::npos; }
};
RootTag findRoot(std::string_view text);

// An attribute `name="value"` (or with single quotes) among a tag's text: the first `name=`
// at the start of `tag` or after white space, as nanosvg separates attributes. `quote` is 0
// when the value is not quoted, and `end` (the closing quote) npos when it is not closed.
struct Attribute {
    std::size_t at = std::string_view::npos; // where the name starts
    std::size_t value = 0;                   // the value's first character
    std::size_t end = std::string_view::npos;
    char quote = 0;
    bool found() const { return at != std::string_view::npos; }
    bool closed() const { return quote != 0 && end != std::string_view::npos; }
};
Attribute findAttribute(std::string_view tag, std::string_view name);

// SDL_image leaks what it parsed of an SVG without a size: only an <svg> root with a width
// and a height or a viewBox is drawn.
bool looksSized(std::string_view text);

// What the root element alone tells of a picture's natural size. nanosvg takes a picture's
// size from the root's width, height and viewBox before it looks at any shape: `whole` is
// that size where the root gives both as whole pixel numbers (no unit, nothing to convert or
// round), and `root` the SVG cut down to its root element, empty, which nanosvg sizes the
// same without drawing the whole picture. Neither when that is not sure: a second <svg>
// (nanosvg reads its size too), no root to cut at, or a root without a positive width and
// height or viewBox (the shapes' bounds decide then).
struct RootSize {
    Vec2 whole;
    std::string root;
};
RootSize rootSize(std::string_view text);

// Splits an SVG with a viewBox where a new root width and height go, without the old ones
// (nor preserveAspectRatio), so the picture can be rasterised stretched to any size:
// nanosvg then maps the viewBox onto exactly that many pixels. False, leaving head and tail
// alone, when the root has no viewBox or one of those values is not quoted.
bool splitAtRootSize(std::string_view text, std::string& head, std::string& tail);

} // namespace glyph::svg

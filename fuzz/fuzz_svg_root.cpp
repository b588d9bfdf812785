// The picture cache's reading of an SVG root element (platform/sdl/SvgRoot.h) on any text:
// what it finds lies where it says, a size read off the root is a whole number of pixels,
// the root cut out is the text up to the root's end, and a split root keeps the rest of the
// text as it stands and, given a new size, reads as that size.
#include "FuzzCheck.h"

#include "platform/sdl/SvgRoot.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace glyph;
using glyph::fuzz::check;

namespace {

void checkAttribute(std::string_view tag, std::string_view name) {
    const svg::Attribute a = svg::findAttribute(tag, name);
    if (!a.found()) {
        return;
    }
    check(tag.substr(a.at, name.size()) == name && tag[a.at + name.size()] == '=',
          "attribute not where it is said", tag);
    check(a.at == 0 ||
              std::string_view(" \t\n\v\f\r").find(tag[a.at - 1]) != std::string_view::npos,
          "attribute inside another word", tag);
    if (a.quote != 0) {
        check(tag[a.value - 1] == a.quote, "value not after its quote", tag);
        check(!a.closed() ||
                  (a.end >= a.value && tag[a.end] == a.quote &&
                   tag.substr(a.value, a.end - a.value).find(a.quote) == std::string_view::npos),
              "value not up to its quote", tag);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const svg::RootTag root = svg::findRoot(text);
    if (root.found()) {
        check(text.substr(root.open, 4) == "<svg" && text[root.close] == '>' &&
                  text.substr(root.open, root.close - root.open).find('>') ==
                      std::string_view::npos,
              "root not where it is said");
        const std::string_view tag = text.substr(root.open, root.close - root.open);
        for (const char* name : {"width", "height", "viewBox", "preserveAspectRatio"}) {
            checkAttribute(tag, name);
        }
    }
    check(!svg::looksSized(text) || root.found(), "sized without a root");

    const svg::RootSize sized = svg::rootSize(text);
    check(sized.whole.x >= 0 && sized.whole.y >= 0 && (sized.whole.x > 0) == (sized.whole.y > 0),
          "half a size");
    if (sized.whole.x > 0) {
        check(!sized.root.empty() && sized.whole.x <= 1e6 && sized.whole.y <= 1e6 &&
                  std::floor(sized.whole.x) == sized.whole.x &&
                  std::floor(sized.whole.y) == sized.whole.y,
              "a size not in whole pixels");
    }
    if (!sized.root.empty()) {
        check(root.found() &&
                  sized.root.compare(0, root.close + 1, text.substr(0, root.close + 1)) == 0,
              "root cut elsewhere");
        const std::string_view rest = std::string_view(sized.root).substr(root.close + 1);
        check(rest.empty() ? text[root.close - 1] == '/' : rest == "</svg>", "root not closed");
        check(svg::rootSize(sized.root).whole == sized.whole, "the cut root sized otherwise");
    }

    std::string head, tail;
    if (!svg::splitAtRootSize(text, head, tail)) {
        check(head.empty() && tail.empty(), "a failed split wrote");
        return 0;
    }
    check(root.found() && head.compare(0, root.open + 4, text.substr(0, root.open + 4)) == 0,
          "text before the root changed");
    const std::string_view after = text.substr(root.close);
    check(tail == after || tail == "/" + std::string(after), "text after the root changed");
    const std::string resized =
        head + " width=\"17\" height=\"9\" preserveAspectRatio=\"none\"" + tail;
    check(svg::findRoot(resized).open == root.open, "the resized root moved");
    if (text.find("<svg", root.open + 4) == std::string_view::npos &&
        head.find("width") == std::string::npos && head.find("height") == std::string::npos) {
        // No old size left to be read first: the new size is the one read.
        check(svg::rootSize(resized).whole == Vec2{17, 9}, "the new size not read", resized);
    }
    return 0;
}

/*
 * Reads and edits the root tag of an SVG as plain text, without parsing the document. The public
 * functions find the tag first and then look up attributes inside it: one tells whether a size is
 * given at all, one makes a small document of the root alone, and one cuts the text inside the tag
 * so that other attributes can be put there. Nothing is kept between calls, and offsets count from
 * the start of the text passed in.
 */
#include "platform/sdl/SvgRoot.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace glyph::svg {

namespace {

constexpr std::string_view kOpen = "<svg";

// nanosvg's white space.
bool space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The root's tag text, "<svg" up to its '>' (not included).
std::string_view rootTag(std::string_view text, const RootTag& root) {
    return text.substr(root.open, root.close - root.open);
}

// The attribute's `count` numbers, as nanosvg reads them; `digitsOnly`: whether each is
// digits alone and nothing follows the last.
bool numbers(std::string_view tag, std::string_view name, int count, double* out,
             bool* digitsOnly) {
    const Attribute a = findAttribute(tag, name);
    if (!a.found() || a.quote == 0) {
        return false;
    }
    // strtod needs an end: the value up to its quote (or the tag's end) as its own string.
    const std::size_t stop = a.closed() ? a.end : tag.size();
    // A missing closing quote is tolerated here, but digitsOnly then stays false.
    const std::string value(tag.substr(a.value, stop - a.value));
    const char* p = value.c_str();
    if (space(*p)) {
        return false; // nanosvg reads a number after a leading space as 0
    }
    bool digits = true;
    for (int i = 0; i < count; ++i) {
        while (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r') {
            ++p;
        }
        char* end = nullptr;
        out[i] = std::strtod(p, &end);
        // A percentage is no size of its own, so it fails like a missing number; `out` may be
        // partly written by then.
        if (end == p || *end == '%') {
            return false;
        }
        digits = digits && std::all_of(p, static_cast<const char*>(end),
                                       [](char c) { return c >= '0' && c <= '9'; });
        p = end;
    }
    // "24" counts as digits only; "24px" and "24.0" still yield 24 but do not.
    if (digitsOnly) {
        *digitsOnly = digits && *p == '\0' && a.closed();
    }
    return true;
}

// Removes attribute `name` with its value from `tag`; false when its value is not quoted
// or not closed. No such attribute: nothing to remove.
bool removeAttribute(std::string& tag, std::string_view name) {
    const Attribute a = findAttribute(tag, name);
    if (!a.found()) {
        return true;
    }
    if (!a.closed()) {
        return false;
    }
    // Takes the closing quote too but leaves the space before the name, so the attributes on
    // either side stay apart.
    tag.erase(a.at, a.end + 1 - a.at);
    return true;
}

} // namespace

RootTag findRoot(std::string_view text) {
    RootTag root;
    root.open = text.find(kOpen);
    if (root.open != std::string_view::npos) {
        root.close = text.find('>', root.open);
    }
    return root;
}

// Takes the first match that starts the tag or follows white space and has '=' right after it, so
// "width" is not found inside "stroke-width". For an unquoted value only the start is set.
Attribute findAttribute(std::string_view tag, std::string_view name) {
    Attribute a;
    for (std::size_t at = tag.find(name); at != std::string_view::npos;
         at = tag.find(name, at + 1)) {
        const std::size_t eq = at + name.size();
        if ((at > 0 && !space(tag[at - 1])) || eq >= tag.size() || tag[eq] != '=') {
            continue;
        }
        a.at = at;
        a.value = eq + 1;
        if (a.value < tag.size() && (tag[a.value] == '"' || tag[a.value] == '\'')) {
            a.quote = tag[a.value];
            ++a.value;
            a.end = tag.find(a.quote, a.value);
        }
        return a;
    }
    return a;
}

// Checks presence only, not the values; rootSize is stricter and wants numbers above zero.
bool looksSized(std::string_view text) {
    const RootTag root = findRoot(text);
    if (!root.found()) {
        return false;
    }
    const std::string_view tag = rootTag(text, root);
    return findAttribute(tag, "viewBox").found() ||
           (findAttribute(tag, "width").found() && findAttribute(tag, "height").found());
}

RootSize rootSize(std::string_view text) {
    const RootTag root = findRoot(text);
    if (!root.found() || text.find(kOpen, root.open + kOpen.size()) != std::string_view::npos) {
        return {};
    }
    const std::string_view tag = rootTag(text, root);
    double width = 0, height = 0, box[4] = {};
    bool wholeWidth = false, wholeHeight = false;
    const bool sized = numbers(tag, "width", 1, &width, &wholeWidth) &&
                       numbers(tag, "height", 1, &height, &wholeHeight) && width > 0 && height > 0;
    // Without a usable width and height the viewBox must do; its third and fourth numbers are the
    // box's width and height.
    if (!sized && !(numbers(tag, "viewBox", 4, box, nullptr) && box[2] > 0 && box[3] > 0)) {
        return {};
    }
    RootSize size;
    // Fractions, units and sizes over a million leave `whole` unset, though the root is still
    // returned. Whole numbers in this range are exact as floats.
    if (sized && wholeWidth && wholeHeight && width <= 1e6 && height <= 1e6) {
        size.whole = {static_cast<float>(width), static_cast<float>(height)};
    }
    size.root = std::string(text.substr(0, root.close + 1));
    // A root that closes itself with "/>" needs no end tag.
    if (text[root.close - 1] != '/') {
        size.root += "</svg>";
    }
    return size;
}

// Needs a viewBox, since width and height are taken out. On false, `head` and `tail` are
// untouched.
bool splitAtRootSize(std::string_view text, std::string& head, std::string& tail) {
    const RootTag root = findRoot(text);
    if (!root.found()) {
        return false;
    }
    const std::size_t attrs = root.open + kOpen.size();
    std::string tag(text.substr(attrs, root.close - attrs));
    if (!findAttribute(tag, "viewBox").found()) {
        return false;
    }
    if (!removeAttribute(tag, "width") || !removeAttribute(tag, "height") ||
        !removeAttribute(tag, "preserveAspectRatio")) {
        return false;
    }
    // The '/' moves to the tail so that added attributes land before it: <svg width="24"
    // viewBox="0 0 24 24"/> gives a head ending after the viewBox and the tail "/>".
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    if (selfClosing) {
        tag.pop_back();
    }
    head = std::string(text.substr(0, attrs)) + tag;
    tail = std::string(text.substr(root.close));
    if (selfClosing) {
        tail.insert(tail.begin(), '/');
    }
    return true;
}

} // namespace glyph::svg

// The root element's text, read and rewritten as the picture cache does it: where the root
// and its attributes are, whether a file has a size at all, the size the root alone gives,
// and the root split where a new size goes.
#include "platform/sdl/SvgRoot.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

// Marks "not there" in the expected offsets below: no root, no end of its tag, or no such
// attribute.
constexpr auto npos = std::string_view::npos;

// Offsets count from the start of the whole text, so anything before the root shifts them: the XML
// declaration in the second row is 21 characters long, which puts the root at 21 and its closing
// bracket at 25.
TEST(SvgRootTest, FindsTheRootAndItsAttributes) {
    struct Root {
        const char* text;
        // The indexes of the tag's `<` and of the `>` that ends it. In `<svg width="1">` they are
        // 0 and 14.
        std::size_t open, close;
    };
    // Each row names its type because a range-for cannot deduce the element type from bare nested
    // braces.
    for (const Root& c : {
             Root{R"(<svg width="1">)", 0, 14},
             Root{R"(<?xml version="1.0"?><svg><svg/>)", 21, 25},
             Root{"<svg width=\"1\"", 0, npos}, // no end of the tag
             Root{"<SVG width=\"1\">", npos, npos},
         }) {
        SCOPED_TRACE(c.text);
        const svg::RootTag root = svg::findRoot(c.text);
        EXPECT_EQ(root.open, c.open);
        EXPECT_EQ(root.close, c.close);
        // A root counts as found only when its tag ends: the unclosed row still reports where it
        // opens, yet is not found.
        EXPECT_EQ(root.found(), c.close != npos);
    }

    struct Attr {
        const char* tag;
        const char* name;
        // The index of the name's first letter. The `width` inside `stroke-width` or at the head
        // of `widths` must not match, so in the fifth row the answer is 22, past the whole of
        // `stroke-width="3"`.
        std::size_t at;
        // Zero when no quote follows the equals sign; the attribute's place is still reported if
        // the name matched, as for `width=3`.
        char quote;
        const char* value; // null: not closed
    };
    // A space before the equals sign means no match at all, while a tab or a vertical tab before
    // the name separates as well as a space does.
    for (const Attr& c : {
             Attr{R"(<svg width="3">)", "width", 5, '"', "3"},
             Attr{"<svg\twidth='3 4'>", "width", 5, '\'', "3 4"},
             Attr{"<svg\vwidth=\"3\">", "width", 5, '"', "3"},
             Attr{R"(width="1")", "width", 0, '"', "1"}, // the start of the text counts
             Attr{R"(<svg stroke-width="3" width="4">)", "width", 22, '"', "4"},
             Attr{R"(<svg widths="3" width="4">)", "width", 16, '"', "4"},
             Attr{R"(<svg width="" height="2">)", "width", 5, '"', ""},
             Attr{"<svg width=3>", "width", 5, 0, nullptr},
             Attr{R"(<svg width="3)", "width", 5, '"', nullptr},
             Attr{R"(<svg stroke-width="3">)", "width", npos, 0, nullptr},
             Attr{R"(<svg width ="3">)", "width", npos, 0, nullptr},
         }) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.name);
        const std::string_view tag = c.tag;
        const svg::Attribute a = svg::findAttribute(tag, c.name);
        EXPECT_EQ(a.at, c.at);
        EXPECT_EQ(a.quote, c.quote);
        // Stops the test here on a mismatch, so that the offsets below are not used to cut a value
        // that was never closed.
        ASSERT_EQ(a.closed(), c.value != nullptr);
        if (c.value) {
            // The value runs from `value` up to but not including `end`, both offsets into the
            // tag. An empty value is closed too and gives an empty string, unlike the null of an
            // unclosed one.
            EXPECT_EQ(tag.substr(a.value, a.end - a.value), c.value);
        }
    }
}

// Only the root's own tag counts, and it needs either both lengths or a viewBox. Names match
// whole, so `data-viewBox` gives no size.
TEST(SvgRootTest, ASizedRootIsOneWithWidthAndHeightOrAViewBox) {
    struct Case {
        const char* text;
        bool sized;
    };
    for (const Case& c : {
             Case{R"(<svg viewBox="0 0 1 1"><g/></svg>)", true},
             Case{R"(<svg width="4" height="5"/>)", true},
             Case{"<svg\nwidth=4\rheight=5>", true}, // unquoted still counts as given
             Case{R"(<svg width="4"><g height="5"/></svg>)", false}, // a child's height
             Case{R"(<svg data-viewBox="0 0 1 1">)", false},
             Case{R"(<svg width="4" height="5")", false}, // no end of the tag
             Case{R"(<g viewBox="0 0 1 1"/>)", false},
             Case{"", false},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(svg::looksSized(c.text), c.sized);
    }
}

TEST(SvgRootTest, TheRootAloneGivesTheSizeWhereItIsSure) {
    struct Case {
        const char* text;
        // The size when both lengths are plain whole numbers; left at its default when the root's
        // text alone is returned or nothing is.
        Vec2 whole;
        // Everything up to the end of the root's tag, closed with `</svg>` so that it parses
        // without the children; a root that closes itself is kept as it stands. Text before the
        // root stays.
        const char* root; // "": none
    };
    for (const Case& c : {
             Case{R"(<svg width="60" height="36" viewBox="0 0 60 36"><rect/></svg>)",
                  {60, 36},
                  R"(<svg width="60" height="36" viewBox="0 0 60 36"></svg>)"},
             Case{R"(<?xml version="1.0"?><svg width='4' height='5'/>)",
                  {4, 5},
                  R"(<?xml version="1.0"?><svg width='4' height='5'/>)"},
             // Units, fractions, a leading space and a size past a million are nanosvg's to
             // read: the root is cut, the size not taken.
             Case{R"(<svg width="60px" height="36"><g/></svg>)",
                  {},
                  R"(<svg width="60px" height="36"></svg>)"},
             Case{R"(<svg width="60.5" height="36">)",
                  {},
                  R"(<svg width="60.5" height="36"></svg>)"},
             Case{R"(<svg width=" 60" height="36" viewBox="0 0 6 3">)",
                  {},
                  R"(<svg width=" 60" height="36" viewBox="0 0 6 3"></svg>)"},
             Case{R"(<svg width="2000000" height="1">)",
                  {},
                  R"(<svg width="2000000" height="1"></svg>)"},
             Case{R"(<svg viewBox="0,0,10,20">)", {}, R"(<svg viewBox="0,0,10,20"></svg>)"},
             Case{R"(<svg width="50%" height="50%" viewBox="0 0 1 1">)",
                  {},
                  R"(<svg width="50%" height="50%" viewBox="0 0 1 1"></svg>)"},
             // Not sure: the shapes or a nested root decide.
             Case{R"(<svg width="50%" height="50%">)", {}, ""},
             Case{R"(<svg viewBox="0 0 0 20">)", {}, ""},
             Case{R"(<svg viewBox="0 0 10">)", {}, ""},
             Case{R"(<svg width="0" height="5">)", {}, ""},
             Case{R"(<svg width=60 height=36>)", {}, ""},
             Case{R"(<svg width="6" height="3"><svg width="1" height="1"/></svg>)", {}, ""},
             Case{R"(<svg width="6" height="3")", {}, ""},
         }) {
        SCOPED_TRACE(c.text);
        const svg::RootSize size = svg::rootSize(c.text);
        EXPECT_EQ(size.whole, c.whole);
        // The two answers are separate: a root with `60px` has text here but no size above, and an
        // unsure one has neither.
        EXPECT_EQ(size.root, c.root);
    }
}

// The head ends just before the tag's `>` or `/>` and the tail starts with it, so new attributes
// can go between the two. Width, height and preserveAspectRatio are cut from the head, or the root
// would carry them twice.
TEST(SvgRootTest, SplitsTheRootWhereANewSizeGoes) {
    struct Case {
        const char* text;
        bool split;
        const char* head;
        const char* tail;
    };
    for (const Case& c : {
             // Only the attributes go, not the spaces around them: the three spaces before
             // `viewBox` are those that stood before `width`, between it and `height`, and after
             // that.
             Case{R"(<svg a="1" width="60" height="36" viewBox="0 0 60 36"><g/></svg>)", true,
                  R"(<svg a="1"   viewBox="0 0 60 36")", "><g/></svg>"},
             Case{R"(<!-- x --><svg viewBox="0 0 1 1" preserveAspectRatio="xMinYMin">)", true,
                  R"(<!-- x --><svg viewBox="0 0 1 1" )", ">"},
             Case{R"(<svg viewBox="0 0 1 1" width='1'/>)", true, R"(<svg viewBox="0 0 1 1" )",
                  "/>"},
             Case{R"(<svg stroke-width="2" viewBox="0 0 1 1">)", true,
                  R"(<svg stroke-width="2" viewBox="0 0 1 1")", ">"},
             // No viewBox to stretch, or a value that cannot be cut out whole.
             Case{R"(<svg width="60" height="36">)", false, "", ""},
             Case{R"(<svg data-viewBox="0 0 1 1">)", false, "", ""},
             Case{R"(<svg viewBox="0 0 1 1" width=60>)", false, "", ""},
             Case{R"(<svg viewBox="0 0 1 1" height="60>)", false, "", ""},
             Case{R"(<svg viewBox="0 0 1 1")", false, "", ""},
         }) {
        SCOPED_TRACE(c.text);
        // Fresh for each row, so a refused split is seen to leave both empty.
        std::string head, tail;
        EXPECT_EQ(svg::splitAtRootSize(c.text, head, tail), c.split);
        EXPECT_EQ(head, c.head);
        EXPECT_EQ(tail, c.tail);
    }
}

} // namespace
} // namespace glyph

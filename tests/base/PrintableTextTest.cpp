/*
 * Runs a table of byte strings through printableLine and isValidUtf8 and compares both answers
 * with the expected ones. The answers are separate: a control character is valid UTF-8 and is
 * still escaped, while a broken sequence is escaped and also makes the text invalid. Each row
 * becomes a test of its own, named after the row.
 */
#include "base/PrintableText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace glyph {
namespace {

using namespace std::string_view_literals;

// The texts are string views so that a row can hold a NUL: with the sv suffix the length comes
// from the literal, where a plain conversion would stop at the first zero byte.
struct PrintableCase {
    const char* name;
    std::string_view input;
    std::string_view printed;
    bool validUtf8;
};

// GoogleTest finds this by argument lookup and shows the row's name in its messages instead of the
// struct's raw bytes.
void PrintTo(const PrintableCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintableTextTest : public ::testing::TestWithParam<PrintableCase> {};

// Printing twice changes nothing only because a backslash is left alone: the \x00 written for a
// NUL would otherwise grow on the second pass.
TEST_P(PrintableTextTest, EscapesWhatCannotBePrinted) {
    const PrintableCase& c = GetParam();
    EXPECT_EQ(printableLine(c.input), c.printed);
    EXPECT_EQ(isValidUtf8(c.input), c.validUtf8);
    // A printed line is printable already.
    EXPECT_EQ(printableLine(printableLine(c.input)), printableLine(c.input));
}

// Row names end up in test names, so they must be unique and hold only letters, digits and
// underscores. The Utf16 literals are split because a hex escape takes every hex digit after it:
// joined, the 5 would become part of \xfe.
INSTANTIATE_TEST_SUITE_P(
    Lines, PrintableTextTest,
    ::testing::Values(PrintableCase{"Plain", "plain text, 12+3", "plain text, 12+3", true},
                      PrintableCase{"Utf8", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x99\x82",
                                    "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x99\x82", true},
                      PrintableCase{"ControlBytes", "a\r\nb\tc", "a\\r\\nb\\tc", true},
                      PrintableCase{"Nul", "nul\0after"sv, "nul\\x00after", true},
                      PrintableCase{"Delete", "del\x7f", "del\\x7f", true},
                      PrintableCase{"C1Control", "c1 \xc2\x85", "c1 \\xc2\\x85", true},
                      PrintableCase{"BadByte", "bad \xff byte", "bad \\xff byte", false},
                      PrintableCase{"CutSequence", "cut \xe2\x86", "cut \\xe2\\x86", false},
                      PrintableCase{"Overlong", "overlong \xc0\xaf", "overlong \\xc0\\xaf", false},
                      PrintableCase{"Surrogate", "surrogate \xed\xa0\x80",
                                    "surrogate \\xed\\xa0\\x80", false},
                      PrintableCase{"Utf16",
                                    "utf-16 \xff\xfe"
                                    "5\0"sv,
                                    "utf-16 \\xff\\xfe5\\x00", false},
                      PrintableCase{"Backslash", "a \\ stays", "a \\ stays", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph

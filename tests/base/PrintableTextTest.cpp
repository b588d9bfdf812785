/*
 * Holds printableLine and isValidUtf8 to one table of byte strings, since their answers can
 * differ: the control character \xc2\x85 is valid UTF-8 and still comes out escaped.
 */
#include "base/PrintableText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace glyph {
namespace {

using namespace std::string_view_literals;

struct PrintableCase {
    std::string_view input;
    std::string_view printed;
    bool validUtf8;
};

class PrintableTextTest : public ::testing::TestWithParam<PrintableCase> {};

// Printing twice must equal printing once, which needs a backslash to pass through as it is:
// escaping it would lengthen \xff again on the second pass.
TEST_P(PrintableTextTest, EscapesWhatCannotBePrinted) {
    const PrintableCase& c = GetParam();
    EXPECT_EQ(printableLine(c.input), c.printed);
    EXPECT_EQ(isValidUtf8(c.input), c.validUtf8);
    // A printed line is printable already.
    EXPECT_EQ(printableLine(printableLine(c.input)), printableLine(c.input));
}

// The sv suffix keeps the bytes from \0 on, which a plain literal loses on its way to a
// string_view. The 5 stands in its own literal because \xfe5 would be read as a single hex escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, PrintableTextTest,
    ::testing::Values(PrintableCase{"plain text, 12+3", "plain text, 12+3", true},
                      PrintableCase{"caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x99\x82",
                                    "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x99\x82", true},
                      PrintableCase{"a\r\nb\tc", "a\\r\\nb\\tc", true},
                      PrintableCase{"nul\0after"sv, "nul\\x00after", true},
                      PrintableCase{"del\x7f", "del\\x7f", true},
                      PrintableCase{"c1 \xc2\x85", "c1 \\xc2\\x85", true},
                      PrintableCase{"bad \xff byte", "bad \\xff byte", false},
                      PrintableCase{"cut \xe2\x86", "cut \\xe2\\x86", false},
                      PrintableCase{"overlong \xc0\xaf", "overlong \\xc0\\xaf", false},
                      PrintableCase{"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80", false},
                      PrintableCase{"utf-16 \xff\xfe"
                                    "5\0"sv,
                                    "utf-16 \\xff\\xfe5\\x00", false},
                      PrintableCase{"a \\ stays", "a \\ stays", true}));

} // namespace
} // namespace glyph

/*
 * Cuts table text into cells and reads whole numbers from them. Trimming and splitting copy
 * nothing: they hand back views into the caller's text, which has to outlive them. Splitting
 * leaves white space in the parts, while number reading trims its own cell.
 */
#include "rules/tables/TableText.h"

#include <charconv>
#include <system_error>

namespace glyph {

namespace {

bool isAsciiSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Length of the UTF-8 white-space character that starts at `s`, or 0.
std::size_t unicodeSpaceAt(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Each size test comes before the bytes are read, because the text may end in the middle of a
    // character.
    if (s.size() >= 2 && b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) {
        return 2; // U+0085, U+00A0
    }
    if (s.size() >= 3) {
        if (b(0) == 0xE1 && b(1) == 0x9A && b(2) == 0x80) {
            return 3; // U+1680
        }
        if (b(0) == 0xE2 && b(1) == 0x80 &&
            (b(2) <= 0x8A || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF)) {
            return 3; // U+2000..U+200A, U+2028, U+2029, U+202F
        }
        if (b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) {
            return 3; // U+205F
        }
        if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) {
            return 3; // U+3000
        }
    }
    return 0;
}

// Length of the white-space character that ends `s`, or 0.
std::size_t spaceAtEnd(std::string_view s) {
    if (s.empty()) {
        return 0;
    }
    if (isAsciiSpace(static_cast<unsigned char>(s.back()))) {
        return 1;
    }
    for (std::size_t n : {std::size_t{2}, std::size_t{3}}) {
        // The match has to fill the whole tail. For the bytes C2 A0 78, a no-break space and then
        // "x", the three-byte try finds length 2, not 3, so the "x" stays.
        if (s.size() >= n && unicodeSpaceAt(s.substr(s.size() - n)) == n) {
            return n;
        }
    }
    return 0;
}

} // namespace

std::string_view trimText(std::string_view text) {
    while (!text.empty()) {
        const std::size_t n =
            isAsciiSpace(static_cast<unsigned char>(text.front())) ? 1 : unicodeSpaceAt(text);
        if (n == 0) {
            break;
        }
        text.remove_prefix(n);
    }
    while (const std::size_t n = spaceAtEnd(text)) {
        text.remove_suffix(n);
    }
    return text;
}

void splitText(std::string_view text, char separator, std::vector<std::string_view>& parts) {
    parts.clear();
    std::size_t start = 0;
    for (;;) {
        // "1,,3" gives "1", "" and "3"; a separator at the end gives a last empty part, and empty
        // text gives one empty part.
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// `value` is written on Ok alone, so a caller's default survives the other two results.
NumberCell parseNumberCell(std::string_view cell, int& value) {
    const std::string_view t = trimText(cell);
    std::string_view digits = t;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return NumberCell::NotWhole;
    }
    // This check also stops a second sign: "+-5" leaves "-5" here, which from_chars would accept.
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return NumberCell::NotWhole;
        }
    }
    // from_chars takes a minus sign but not a plus sign.
    const std::string_view number = t.front() == '-' ? t : digits;
    // The minus sign is parsed together with the digits, so with a 32-bit int -2147483648 fits
    // while 2147483648 is out of range.
    int parsed = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (ec == std::errc::result_out_of_range) {
        return NumberCell::OutOfRange;
    }
    if (ec != std::errc{} || end != number.data() + number.size()) {
        return NumberCell::NotWhole;
    }
    value = parsed;
    return NumberCell::Ok;
}

} // namespace glyph

/*
 * Decodes UTF-8 one sequence at a time, both to validate text and to make it printable. Each
 * public function advances by the length the decoder returns. On 0 the check fails at once, while
 * the printer escapes a single byte and tries again at the next.
 */
#include "base/PrintableText.h"

#include <cstddef>
#include <cstdint>

namespace glyph {

namespace {

// Length of the valid UTF-8 sequence at `i`, and its code point; 0 when the bytes there
// are not one.
std::size_t utf8Sequence(std::string_view s, std::size_t i, char32_t& cp) {
    // Plain char may be signed, and a negative byte would pass the ASCII test below.
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // The minimum for each length rejects overlong forms: C0 AF decodes to 0x2F, which is below
    // 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return len;
}

void appendHex(std::string& out, std::uint8_t b) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[b >> 4];
    out += digits[b & 0xF];
}

} // namespace

bool isValidUtf8(std::string_view text) {
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = utf8Sequence(text, i, cp);
        if (len == 0) {
            return false;
        }
        i += len;
    }
    return true;
}

std::string printableLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = utf8Sequence(text, i, cp);
        if (len == 0) {
            // Only one byte is consumed, so valid text right after a broken sequence survives: E2
            // 41 becomes \xe2A.
            appendHex(out, static_cast<std::uint8_t>(text[i]));
            ++i;
            continue;
        }
        if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
            // C1 controls take two bytes in UTF-8, and each is escaped: U+0085 becomes \xc2\x85.
            for (std::size_t k = 0; k < len; ++k) {
                appendHex(out, static_cast<std::uint8_t>(text[i + k]));
            }
        } else {
            out.append(text.substr(i, len));
        }
        i += len;
    }
    return out;
}

} // namespace glyph

// The fonts in the build's assets are cut down to the characters the game shows: every
// character of every catalogue (its English and its translations) and printable ASCII must
// still be in both, and every character of the game's own string literals (the cards'
// arrows, the languages' names) in the body font, which draws them.
#include "platform/sdl/TextCache.h"
#include "rules/tables/TextCatalogue.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

namespace glyph {
namespace {

namespace fs = std::filesystem;

// Each character, with the first text it was seen in.
using Characters = std::map<char32_t, std::string>;

// A file that cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Decodes the text byte by byte into code points. Since emplace leaves an existing key alone, a
// character keeps the first text it was seen in, which the failure message later quotes.
void addUtf8(std::string_view text, Characters& into) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow: 0xC3 has one, 0xE2 has two, 0xF0
        // has three.
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The mask drops the lead byte's length bits. For the bytes C3 A7, 0xC3 & 0x1F is 3, and
        // the loop below makes (3 << 6) | 0x27 = 0xE7, the code point of ç.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        // The size test keeps a sequence cut off at the end of the text from being read past it.
        for (int k = 1; k <= extra && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += extra + 1;
        // Control characters such as the line breaks inside texts are not looked up in a font.
        if (c >= 0x20) {
            into.emplace(c, std::string(text));
        }
    }
}

void addCodePoint(char32_t c, std::string_view literal, Characters& into) {
    if (c >= 0x20) {
        into.emplace(c, std::string(literal));
    }
}

// The characters of a C++ source's string literals (raw UTF-8 and \u, \U escapes), outside
// comments and character literals.
void addLiterals(std::string_view src, Characters& into) {
    std::size_t i = 0;
    while (i < src.size()) {
        // Comments are recognised before quotes, so an apostrophe or quote inside one does not
        // open a literal. An unfinished comment sets i to npos, which ends the loop.
        if (src.substr(i, 2) == "//") {
            i = src.find('\n', i);
        } else if (src.substr(i, 2) == "/*") {
            i = src.find("*/", i + 2);
            i = i == std::string_view::npos ? i : i + 2;
        } else if (src.substr(i, 2) == "R\"" && (i == 0 || !std::isalnum(src[i - 1]))) {
            const std::size_t open = src.find('(', i);
            // A raw string ends only at its own delimiter: R"x(a"b)x" is closed by )x", so the
            // inner quote is kept as text. Backslashes in it are plain characters too.
            const std::string close = ")" + std::string(src.substr(i + 2, open - i - 2)) + "\"";
            const std::size_t end = src.find(close, open);
            addUtf8(src.substr(open + 1, end - open - 1), into);
            i = end == std::string_view::npos ? end : end + close.size();
        } else if (src[i] == '"' || src[i] == '\'') {
            const char quote = src[i];
            std::size_t j = i + 1;
            std::string plain;
            // Stopping at the line's end keeps an unmatched quote from swallowing the rest of the
            // source.
            while (j < src.size() && src[j] != quote && src[j] != '\n') {
                if (src[j] == '\\' && j + 1 < src.size()) {
                    const char kind = src[j + 1];
                    const int digits = kind == 'u' ? 4 : kind == 'U' ? 8 : 0;
                    if (digits && quote == '"') {
                        addCodePoint(
                            std::stoul(std::string(src.substr(j + 2, digits)), nullptr, 16),
                            src.substr(i, j + 2 + digits - i), into);
                    }
                    j += 2 + digits;
                } else {
                    // Bytes are gathered first and decoded once the literal ends, so a multi-byte
                    // character is never split.
                    plain += src[j++];
                }
            }
            // Character literals are walked through only so that a quote inside one, as in '"',
            // does not start a string.
            if (quote == '"') {
                addUtf8(plain, into);
            }
            i = j + 1;
        } else {
            ++i;
        }
    }
}

Characters printableAscii() {
    Characters all;
    // Stops at 0x7E, because 0x7F is a control character.
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        all.emplace(c, "printable ASCII");
    }
    return all;
}

Characters catalogueCharacters() {
    Characters all = printableAscii();
    int catalogues = 0;
    for (const auto& file : fs::directory_iterator(fs::path(GLYPH_BINARY_DIR) / "assets/Texts")) {
        if (file.path().extension() != ".po") {
            continue;
        }
        ++catalogues;
        DataError fault;
        const auto cat =
            TextCatalogue::parse(readAll(file.path()), file.path().filename().string(), fault);
        // A catalogue that does not parse fails the test, but the others are still read.
        EXPECT_TRUE(cat) << file.path() << ": " << fault.message();
        if (!cat) {
            continue;
        }
        for (const auto& [key, entry] : cat->entries()) {
            addUtf8(entry.english, all);
            addUtf8(entry.englishPlural, all);
            for (const auto& t : entry.translations) {
                addUtf8(t, all);
            }
        }
    }
    // At least two catalogues must be found, so a nearly empty folder cannot pass unnoticed.
    EXPECT_GT(catalogues, 1) << "no catalogues in the build's assets";
    return all;
}

Characters sourceCharacters() {
    Characters all;
    for (const auto& file : fs::recursive_directory_iterator(fs::path(GLYPH_SOURCE_DIR) / "src")) {
        const auto ext = file.path().extension();
        if (ext == ".cpp" || ext == ".h") {
            addLiterals(readAll(file.path()), all);
        }
    }
    return all;
}

// The reverse of addUtf8, for readable failure messages: 0x21BB becomes E2 86 BB.
std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

class ShippedFonts : public ::testing::Test {
protected:
    // SDL_ttf must be initialised before a font is opened; once serves all tests here.
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite() { TTF_Quit(); }

    // Every character of `shown` the font in the build's assets lacks, one line each.
    static std::string missing(const char* font, const Characters& shown) {
        const std::string file = std::string(GLYPH_BINARY_DIR) + "/assets/" + font;
        TTF_Font* f = TTF_OpenFont(file.c_str(), 16);
        if (!f) {
            // Returned as text, so the callers' comparison with "" fails and shows the path.
            return "cannot open " + file;
        }
        std::string lines;
        for (const auto& [c, where] : shown) {
            // The 32-bit call also takes characters above U+FFFF, which the 16-bit one cannot.
            if (!TTF_GlyphIsProvided32(f, c)) {
                lines += font + (": lacks \"" + utf8(c) + "\" of ") + where + "\n";
            }
        }
        TTF_CloseFont(f);
        return lines;
    }
};

TEST_F(ShippedFonts, BothShowEveryCharacterOfEveryCatalogue) {
    const Characters shown = catalogueCharacters();
    for (const char* font : {kBodyFont, kDisplayFont}) {
        EXPECT_EQ(missing(font, shown), "");
    }
}

TEST_F(ShippedFonts, TheBodyFontShowsEveryCharacterOfTheGamesOwnTexts) {
    const Characters shown = sourceCharacters();
    // An escaped symbol and a character written as it is were both read.
    EXPECT_TRUE(shown.contains(U'\u21bb') && shown.contains(U'\u00e7')) << "the scan missed some";
    EXPECT_EQ(missing(kBodyFont, shown), "");
}

} // namespace
} // namespace glyph

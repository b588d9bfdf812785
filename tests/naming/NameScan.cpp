#include "naming/NameScan.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace glyph::naming {
namespace {

struct Token {
    std::string text;
    int line = 0;
    bool identifier = false;
};

bool identStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool identChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Identifiers and punctuation, with comments, literals and preprocessor lines other than
// their identifiers left out.
std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    int line = 1;
    std::size_t i = 0;
    auto skipTo = [&](std::size_t end) {
        for (; i < end && i < s.size(); ++i) {
            if (s[i] == '\n') {
                ++line;
            }
        }
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (s.substr(i, 2) == "//") {
            skipTo(s.find('\n', i));
        } else if (s.substr(i, 2) == "/*") {
            const std::size_t end = s.find("*/", i + 2);
            skipTo(end == std::string_view::npos ? s.size() : end + 2);
        } else if (c == 'R' && s.substr(i, 2) == "R\"") {
            // R"delim( ... )delim"
            const std::size_t open = s.find('(', i + 2);
            if (open == std::string_view::npos) {
                skipTo(s.size());
                continue;
            }
            const std::string close = ")" + std::string(s.substr(i + 2, open - i - 2)) + "\"";
            const std::size_t end = s.find(close, open);
            skipTo(end == std::string_view::npos ? s.size() : end + close.size());
        } else if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            while (j < s.size() && s[j] != c && s[j] != '\n') {
                j += s[j] == '\\' ? 2 : 1;
            }
            skipTo(j + 1);
        } else if (identStart(c)) {
            std::size_t j = i;
            while (j < s.size() && identChar(s[j])) {
                ++j;
            }
            // An encoding prefix belongs to the literal after it (u8"...", L'x').
            const std::string_view word = s.substr(i, j - i);
            if (j < s.size() && (s[j] == '"' || s[j] == '\'') &&
                (word == "u8" || word == "u" || word == "U" || word == "L")) {
                i = j;
                continue;
            }
            out.push_back({std::string(word), line, true});
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Numbers, with their suffixes and digit separators (1'000, 0x1Fu).
            std::size_t j = i;
            while (j < s.size() && (identChar(s[j]) || s[j] == '.' || s[j] == '\'')) {
                ++j;
            }
            i = j;
        } else if (s.substr(i, 2) == "::") {
            out.push_back({"::", line, false});
            i += 2;
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            out.push_back({std::string(1, c), line, false});
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

// Names the compiler, the C and POSIX libraries and SDL give, which only they may spell so.
bool foreignName(std::string_view n) {
    static constexpr std::array<std::string_view, 15> kPrefixes = {
        "__builtin_", "__atomic_",    "__ATOMIC_", "__asan_", "__lsan_",
        "__ubsan_",   "__sanitizer_", "__cxa_",    "__cpp_",  "__has_",
        "__m1",       "__m2",         "__m5",      "_SC_",    "_TTF_"};
    static constexpr std::array<std::string_view, 4> kNames = {"__func__", "__restrict", "_Exit",
                                                               "__attribute__"};
    // Predefined macros: __FILE__, __x86_64__, __SSE2__.
    const bool macro = n.size() > 4 && n.starts_with("__") && n.ends_with("__");
    return macro ||
           std::any_of(kPrefixes.begin(), kPrefixes.end(),
                       [&](std::string_view p) { return n.starts_with(p); }) ||
           std::find(kNames.begin(), kNames.end(), n) != kNames.end();
}

// Type names that are not PascalCase on purpose: what the standard library's protocols ask
// for, and the recipe type of the rule tables, which keeps the game's own name.
bool typeNameException(std::string_view n) {
    static constexpr std::array<std::string_view, 5> kNames = {
        "promise_type", "iterator", "const_iterator", "value_type", "listInt"};
    return std::find(kNames.begin(), kNames.end(), n) != kNames.end();
}

bool reserved(std::string_view n) {
    return (n.size() > 1 && n[0] == '_' && std::isupper(static_cast<unsigned char>(n[1]))) ||
           n.find("__") != std::string_view::npos;
}

bool pascalCase(std::string_view n) {
    return !n.empty() && std::isupper(static_cast<unsigned char>(n[0])) &&
           n.find('_') == std::string_view::npos;
}

bool lowerCase(std::string_view n) {
    return std::none_of(n.begin(), n.end(),
                        [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
}

// The code's old misspellings, found inside identifiers with the first letter in either case
// (so "RemoveInGoLine" or "DataInMemory" are not taken for them).
constexpr std::array<std::string_view, 11> kMisspellings = {
    "hodler",   "charater", "ainm",     "buildng",  "moveing",       "rewared",
    "recieved", "scorll",   "caculate", "notifiin", "spawnIbuilding"};

bool misspelt(std::string_view n) {
    return std::any_of(kMisspellings.begin(), kMisspellings.end(), [&](std::string_view m) {
        std::string upper(m);
        upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
        return n.find(m) != std::string_view::npos || n.find(upper) != std::string_view::npos;
    });
}

bool typeKeyword(std::string_view w) {
    return w == "class" || w == "struct" || w == "union" || w == "enum";
}

} // namespace

std::vector<NameFault> scanNames(std::string_view source) {
    const std::vector<Token> t = tokenize(source);
    std::vector<NameFault> faults;
    auto fault = [&](const Token& tok, const char* rule) {
        faults.push_back({tok.line, tok.text, rule});
    };
    for (std::size_t k = 0; k < t.size(); ++k) {
        const Token& tok = t[k];
        if (!tok.identifier) {
            continue;
        }
        if (reserved(tok.text) && !foreignName(tok.text)) {
            fault(tok, "reserved identifier");
        }
        if (misspelt(tok.text)) {
            fault(tok, "misspelt identifier");
        }
        // `namespace name {` or `namespace a::b {`
        if (tok.text == "namespace") {
            for (std::size_t j = k + 1;
                 j < t.size() && t[j].text != "{" && t[j].text != "=" && t[j].text != ";"; ++j) {
                if (t[j].identifier && !lowerCase(t[j].text)) {
                    fault(t[j], "namespace not in lower case");
                }
            }
        }
        // A type defined here: `class Name {`, `struct Name final : Base {`, `enum class Name :
        // int {`. A declaration (`struct stat st;`, `class Name;`) or a specialisation
        // (`struct hash<Name>`) is not checked.
        if (typeKeyword(tok.text) && !(k > 0 && t[k - 1].text == "<") &&
            !(k > 0 && (t[k - 1].text == "," || t[k - 1].text == "enum"))) {
            std::size_t j = k + 1;
            if (j < t.size() && (t[j].text == "class" || t[j].text == "struct")) {
                ++j; // enum class
            }
            while (j < t.size() && t[j].identifier &&
                   (t[j].text == "alignas" || t[j].text.starts_with("GLYPH_"))) {
                ++j;
            }
            if (j + 1 >= t.size() || !t[j].identifier) {
                continue;
            }
            std::size_t after = j + 1;
            if (t[after].text == "final") {
                ++after;
            }
            const bool defines = after < t.size() && (t[after].text == "{" || t[after].text == ":");
            if (defines && !pascalCase(t[j].text) && !typeNameException(t[j].text)) {
                fault(t[j], "type not in PascalCase");
            }
        }
    }
    return faults;
}

} // namespace glyph::naming

/*
 * Reads PO text in one pass over its lines and turns it into a map from context and English to
 * translations, which the lookup searches with a key built the same way. A keyword line fills the
 * pending entry and a quoted line extends the text before it. An entry is checked and stored only
 * when the next one begins or the text ends. The first fault ends the pass with no catalogue at
 * all, so a caller gets either the whole file or a fault.
 */
#include "rules/tables/TextCatalogue.h"

#include "base/PrintableText.h"

#include <cstdlib>

namespace glyph {

namespace {

// Carriage returns go at the back only, which is enough for files with CRLF line ends, since lines
// are split at the line feed.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// A quoted PO string with its C escapes, or false with what is wrong.
bool unquote(std::string_view s, std::string& out, std::string& why) {
    // The size check comes first because a lone quote is both the first and the last character and
    // would pass the other two tests.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
        why = "a text must stand in double quotes";
        return false;
    }
    s = s.substr(1, s.size() - 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            why = "a double quote inside a text must be written \\\"";
            return false;
        }
        if (c != '\\') {
            // Text is appended and `out` is never cleared, which is what lets a continuation line
            // extend an earlier text.
            out += c;
            continue;
        }
        // Steps onto the escaped character. A text written as "a\" gets here: without its outer
        // quotes it is a and a backslash, with nothing left to escape.
        if (++i == s.size()) {
            why = "a text ends in a lone backslash";
            return false;
        }
        switch (s[i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '"':
        case '\\':
            out += s[i];
            break;
        default:
            why = std::string("unknown escape \\") + s[i];
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<TextCatalogue> TextCatalogue::parse(std::string_view text, std::string_view name,
                                                  DataError& fault) {
    TextCatalogue cat;
    int lineNo = 0;
    // Reads `lineNo` by reference, so the fault carries whatever line that variable holds at the
    // call. The returned nullopt lets `parse` return the call directly; `finish` ignores it and
    // returns false.
    const auto fail = [&](std::string what) {
        fault = {std::string(name), lineNo, -1, std::move(what)};
        return std::nullopt;
    };
    if (!isValidUtf8(text)) {
        lineNo = 0;
        return fail("not UTF-8 text");
    }

    struct Pending {
        bool fuzzy = false;
        bool hasContext = false, hasId = false, hasPlural = false;
        std::string context, id, plural;
        std::vector<std::string> strs;
        std::vector<bool> strSeen;
        int startLine = 0;
        bool started() const { return hasContext || hasId; }
    } e;
    // Points into `e`, so it must be cleared whenever `e` is replaced. Null means a quoted line
    // has nothing to continue.
    std::string* open = nullptr; // the text continuation lines add to
    bool nextFuzzy = false;

    // Checks and stores the pending entry, then resets the state for the next one. With no entry
    // begun it does nothing, so the first keyword and a file of comments alone both pass.
    const auto finish = [&]() -> bool {
        if (!e.started()) {
            return true;
        }
        const int at = lineNo;
        lineNo = e.startLine;
        if (!e.hasId) {
            fail("an entry without a msgid");
            return false;
        }
        if (e.strs.empty()) {
            fail("an entry without a msgstr");
            return false;
        }
        // Stays empty for a plain text, so this only tests entries with a plural.
        for (bool seen : e.strSeen) {
            if (!seen) {
                fail("a plural form is missing its msgstr[N]");
                return false;
            }
        }
        const std::string key = keyOf(e.context, e.id);
        if (e.id.empty()) {
            // The header: the file's own facts, nothing the game shows.
        } else if (cat.entries_.count(key) != 0) {
            fail("\"" + key + "\" is there twice");
            return false;
        } else {
            // An untranslated entry is stored too, with an empty `translations`. It still counts
            // for the duplicate check, and `find` returns it rather than null, so callers must
            // test the list before indexing it.
            Entry entry{e.id, e.plural, {}};
            bool any = false;
            for (auto& s : e.strs) {
                any = any || !s.empty();
            }
            if (!e.fuzzy && any) {
                entry.translations = std::move(e.strs);
            }
            cat.entries_.emplace(key, std::move(entry));
        }
        lineNo = at;
        e = Pending{};
        open = nullptr;
        return true;
    };

    std::size_t pos = 0;
    // With `<=`, a last line without a line feed is read like the others. A text ending in a line
    // feed gives one more empty line, which is harmless.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        if (line.empty()) {
            // A blank line ends continuation but not the entry: its msgstr may still follow.
            open = nullptr;
            continue;
        }
        if (line.front() == '#') {
            // "#, fuzzy" flags the entry below; other comments carry nothing the game reads.
            if (line.size() > 1 && line[1] == ',' && line.find("fuzzy") != std::string_view::npos) {
                // Held until the next entry starts, so other comments or blank lines in between
                // don't lose the flag.
                nextFuzzy = true;
            }
            continue;
        }
        std::string why;
        if (line.front() == '"') {
            if (!open) {
                return fail("a continued text with nothing before it");
            }
            if (!unquote(line, *open, why)) {
                return fail(why);
            }
            continue;
        }
        const std::size_t space = line.find_first_of(" \t");
        const std::string_view word = line.substr(0, space);
        const std::string_view rest =
            space == std::string_view::npos ? "" : trimmed(line.substr(space));
        std::string value;
        if (!unquote(rest, value, why)) {
            return fail(why);
        }
        // A msgid right after its msgctxt belongs to the same entry; any other msgid, and every
        // msgctxt, closes the entry before it. This must run before the fields below are set,
        // since `finish` wipes them.
        if (word == "msgctxt" || (word == "msgid" && !(e.hasContext && !e.hasId))) {
            if (!finish()) {
                return std::nullopt;
            }
            e.startLine = lineNo;
            e.fuzzy = nextFuzzy;
            nextFuzzy = false;
        }
        if (word == "msgctxt") {
            e.hasContext = true;
            e.context = std::move(value);
            open = &e.context;
        } else if (word == "msgid") {
            e.hasId = true;
            e.id = std::move(value);
            open = &e.id;
        } else if (word == "msgid_plural") {
            if (!e.hasId || e.hasPlural || !e.strs.empty()) {
                return fail("msgid_plural out of place");
            }
            e.hasPlural = true;
            e.plural = std::move(value);
            // Both forms exist from here on, so msgstr[0] and msgstr[1] may come in either order
            // and `strSeen` tells a missing one from an empty one.
            e.strSeen.assign(2, false);
            e.strs.assign(2, {});
            open = &e.plural;
        } else if (word == "msgstr") {
            if (!e.hasId || e.hasPlural || !e.strs.empty()) {
                return fail("msgstr out of place");
            }
            e.strs.push_back(std::move(value));
            open = &e.strs.back();
        } else if (word.size() == 9 && word.substr(0, 7) == "msgstr[" && word.back() == ']' &&
                   word[7] >= '0' && word[7] <= '1') {
            const std::size_t n = static_cast<std::size_t>(word[7] - '0');
            if (!e.hasPlural || e.strSeen[n]) {
                return fail(std::string(word) + " out of place");
            }
            e.strSeen[n] = true;
            e.strs[n] = std::move(value);
            open = &e.strs[n];
        } else {
            return fail("unknown keyword \"" + std::string(word) + "\"");
        }
    }
    // No keyword follows the last entry, so it is closed here.
    if (!finish()) {
        return std::nullopt;
    }
    return cat;
}

std::string TextCatalogue::keyOf(std::string_view context, std::string_view english) {
    return context.empty() ? std::string(english)
                           : std::string(context) + "|" + std::string(english);
}

// The pointer leads into the map and must not outlive the catalogue.
const TextCatalogue::Entry* TextCatalogue::find(std::string_view context,
                                                std::string_view english) const {
    const auto it = entries_.find(keyOf(context, english));
    return it == entries_.end() ? nullptr : &it->second;
}

// For 0 this gives form 0 in "fr" and form 1 in "en". The codes are compared whole, so "pt" alone
// follows the English rule.
int pluralForm(std::string_view language, long long count) {
    if (language == "fr" || language == "pt_BR") {
        return count > 1 ? 1 : 0;
    }
    return count == 1 ? 0 : 1;
}

} // namespace glyph

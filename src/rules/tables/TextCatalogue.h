#pragma once

#include "rules/tables/DataError.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// One language's texts, read from a gettext PO file, the format translators' tools speak.
// An entry's `msgid` is the English text, as the code writes it, and its `msgstr` the
// language's; an optional `msgctxt` tells apart two uses of one English text (a level's
// name is under "level.N"). An entry with a `msgid_plural` has `msgstr[0]` and `msgstr[1]`.
// Entries marked fuzzy, and empty translations, have no translation: the English is shown
// for them. The process's locale plays no part, so the browser build reads the same files
// the same way.
class TextCatalogue {
public:
    struct Entry {
        std::string english;                   // msgid
        std::string englishPlural;             // msgid_plural; empty for a plain text
        std::vector<std::string> translations; // msgstr, or msgstr[0], msgstr[1], ...
    };

    // The catalogue in `text`, or the first fault that makes it unusable (the line and what
    // is wrong, for the resource `name`): a damaged file is not half read.
    static std::optional<TextCatalogue> parse(std::string_view text, std::string_view name,
                                              DataError& fault);

    // The entry for an English text (in a context), or null.
    const Entry* find(std::string_view context, std::string_view english) const;
    // How an entry is named in lines about it: "context|English", or the English alone.
    static std::string keyOf(std::string_view context, std::string_view english);
    std::size_t size() const { return entries_.size(); }
    const std::map<std::string, Entry, std::less<>>& entries() const { return entries_; }

private:
    std::map<std::string, Entry, std::less<>> entries_;
};

// Which plural form a count takes in a language ("en", "pt_BR", ...): 0 for the singular,
// 1 for the plural. French and Brazilian Portuguese count 0 as singular, the others 1 alone.
int pluralForm(std::string_view language, long long count);

} // namespace glyph

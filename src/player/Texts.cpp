/*
 * Picks one language and answers each English text with its translation, or with the English
 * itself when there is none. start() and choose() both end in use(), which drops the old
 * catalogue, loads the new one and raises the generation. Lookups from get() and count() go
 * through entry(), which returns null for a missing catalogue and a missing text alike. The free
 * functions text() and countText() ask the world's instance and still answer in English without
 * one.
 */
#include "player/Texts.h"

#include "base/PrintableText.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/services/Device.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Services.h"
#include "platform/services/TextResources.h"

#include <cctype>

namespace glyph {

std::optional<std::string> matchLanguage(std::string_view code) {
    std::string lang, country;
    std::size_t i = 0;
    // Only the leading letters decide, so "de_AT" and "DE" both give "de", while "deu" matches
    // nothing. The unsigned char casts are needed because isalpha and tolower are undefined for
    // negative characters.
    for (; i < code.size() && std::isalpha(static_cast<unsigned char>(code[i])); ++i) {
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
    }
    if (i < code.size() && (code[i] == '_' || code[i] == '-')) {
        for (++i; i < code.size() && std::isalpha(static_cast<unsigned char>(code[i])); ++i) {
            country += static_cast<char>(std::toupper(static_cast<unsigned char>(code[i])));
        }
    }
    // The one Portuguese the game has is Brazil's; it reads well enough elsewhere too.
    if (lang == "pt") {
        // Returned ahead of the loop, since lang holds letters only and can never equal the
        // table's "pt_BR".
        return std::string("pt_BR");
    }
    for (const Language& l : kLanguages) {
        if (lang == l.code) {
            return lang;
        }
    }
    return std::nullopt;
}

void Texts::onCreate() {
    if (claimInstance()) {
        world().services().translator = this;
    }
}

void Texts::onDestroy() {
    // The translator is cleared only while it still points here, so one set by another owner stays
    // in place.
    if (releaseInstance() && world().services().translator == this) {
        world().services().translator = nullptr;
    }
}

void Texts::start(std::string_view forced) {
    std::optional<std::string> code;
    if (!forced.empty()) {
        code = matchLanguage(forced);
        if (!code) {
            world().log().warning("Texts: the game does not speak \"" + std::string(forced) +
                                  "\"; it chooses as without the flag");
        }
    }
    const KeyValueStore* store = world().services().store;
    // A stored code that matches no language leaves code empty, so the device's list is still
    // tried below.
    if (!code && store && store->hasKey(kStoreKey)) {
        code = matchLanguage(store->getString(kStoreKey, ""));
    }
    if (!code) {
        if (const Device* device = world().services().device) {
            for (const std::string& wanted : device->preferredLanguages()) {
                if ((code = matchLanguage(wanted))) {
                    break;
                }
            }
        }
    }
    use(code.value_or("en"));
}

void Texts::choose(std::string_view code) {
    use(code);
    if (KeyValueStore* store = world().services().store) {
        // Stores the matched code rather than the one passed in: "pt-BR" is saved as "pt_BR", and
        // an unknown language as "en".
        store->setString(kStoreKey, language_);
    }
}

void Texts::use(std::string_view code) {
    language_ = matchLanguage(code).value_or("en");
    // Cleared before loading, so a failed load leaves no catalogue and English shows, and missing
    // texts are reported afresh for the new language.
    current_.reset();
    reported_.clear();
    if (language_ != "en") {
        load();
    }
    ++generation_;
}

void Texts::load() {
    const std::string path = std::string(kFolder) + "/" + language_ + ".po";
    const TextResources* resources = world().services().text;
    const std::optional<std::string> file = resources ? resources->load(path) : std::nullopt;
    if (!file) {
        world().log().error("Texts: " + path + " cannot be read; the English texts are used");
        return;
    }
    DataError fault;
    current_ = TextCatalogue::parse(*file, path, fault);
    if (!current_) {
        world().log().error("Texts: " + fault.message() + "; the English texts are used");
    }
}

const TextCatalogue::Entry* Texts::entry(std::string_view context, std::string_view english) {
    if (!current_) {
        return nullptr;
    }
    const TextCatalogue::Entry* e = current_->find(context, english);
    // An entry without translations counts as missing, which lets get() call front() unchecked.
    if (e && !e->translations.empty()) {
        return e;
    }
    std::string key = TextCatalogue::keyOf(context, english);
    if (reported_.insert(key).second) {
        world().log().warning(printableLine("Texts: the " + language_ + " catalogue has no \"" +
                                            key + "\"; the English text is used"));
    }
    return nullptr;
}

std::string Texts::get(std::string_view english, std::string_view context) {
    const TextCatalogue::Entry* e = entry(context, english);
    return e ? e->translations.front() : std::string(english);
}

std::string Texts::count(std::string_view singular, std::string_view plural, long long n) {
    const std::string number = std::to_string(n);
    const TextCatalogue::Entry* e = entry({}, singular);
    if (e) {
        // The form is an index into the translations. When the entry has too few forms, or this
        // one is empty, the English pair below is used, where form 0 is the singular.
        const auto form = static_cast<std::size_t>(pluralForm(language_, n));
        if (form < e->translations.size() && !e->translations[form].empty()) {
            return fillIn(e->translations[form], {{"n", number}});
        }
    }
    return fillIn(std::string(pluralForm("en", n) == 0 ? singular : plural), {{"n", number}});
}

std::string text(const World& world, std::string_view english, std::string_view context) {
    Texts* texts = Texts::instanceIn(world);
    return texts ? texts->get(english, context) : std::string(english);
}

std::string countText(const World& world, std::string_view singular, std::string_view plural,
                      long long count) {
    Texts* texts = Texts::instanceIn(world);
    return texts ? texts->count(singular, plural, count)
                 : fillIn(std::string(count == 1 ? singular : plural),
                          {{"n", std::to_string(count)}});
}

std::string levelTextContext(int level) {
    return "level." + std::to_string(level);
}

std::string fillIn(std::string text,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    for (const auto& [name, value] : values) {
        const std::string mark = "{" + std::string(name) + "}";
        // The search resumes behind the inserted value, so a value that contains its own mark
        // cannot loop forever: in "{n} of {n}" with 12, the first mark becomes "12" and the search
        // goes on from position 2.
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

} // namespace glyph

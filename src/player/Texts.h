#pragma once

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"
#include "platform/services/Translator.h"
#include "rules/tables/TextCatalogue.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace glyph {

// A language the game speaks: its catalogue's code and its name in itself, as the
// settings' switch shows it.
struct Language {
    const char* code;
    const char* name;
};
inline constexpr std::array<Language, 6> kLanguages{{{"en", "English"},
                                                     {"de", "Deutsch"},
                                                     {"fr", "Français"},
                                                     {"es", "Español"},
                                                     {"pt_BR", "Português"},
                                                     {"it", "Italiano"}}};

// The game's language for a system's or a player's language code ("de_AT", "pt-BR", "pt",
// "FR"), or nothing when the game does not speak it.
std::optional<std::string> matchLanguage(std::string_view code);

// Every text the player reads, in the player's language. The code writes each text in
// English, and that English is its key in the catalogues (`Texts/<code>.po`, gettext PO).
// A catalogue that is missing or damaged gives one line and English throughout; a text it
// lacks gives one line naming it, once, and its English. The language is the player's
// choice (store key "Language"), else the system's first one the game speaks, else
// English; a run's `--lang` overrides both without being stored.
class Texts : public Component, public Translator, public SingleInstance<Texts> {
public:
    static constexpr const char* kStoreKey = "Language";
    static constexpr const char* kFolder = "Texts";

    void onCreate() override;
    void onDestroy() override;

    // Picks the language at start: `forced` (a run's flag) when the game speaks it, else
    // the stored choice, else the device's.
    void start(std::string_view forced = {});
    // The player's choice from the settings: shown at once and stored.
    void choose(std::string_view code);
    // Shows `code`'s texts (English for a language the game does not speak).
    void use(std::string_view code);
    const std::string& language() const { return language_; }
    // Changes whenever the language does, so shown texts know to be read again.
    int generation() const override { return generation_; }
    std::string translate(std::string_view english, std::string_view context) override {
        return get(english, context);
    }

    // The English text `english` (in `context`, where it has one) in the language.
    std::string get(std::string_view english, std::string_view context = {});
    // A text for a count: the singular or the plural as the language counts `count`, with
    // "{n}" replaced by the count.
    std::string count(std::string_view singular, std::string_view plural, long long count);

private:
    void load();
    // The language's entry, or null after one line about it.
    const TextCatalogue::Entry* entry(std::string_view context, std::string_view english);

    std::optional<TextCatalogue> current_; // none for English, or when it could not be read
    std::string language_ = "en";
    int generation_ = 0;
    std::set<std::string, std::less<>> reported_; // texts already said to be missing
};

// The text in the world's language (the English where there are no texts).
std::string text(const World& world, std::string_view english, std::string_view context = {});
std::string countText(const World& world, std::string_view singular, std::string_view plural,
                      long long count);
// The context a level's name has in the catalogues, "level.3": the level's index names it,
// so a renamed level keeps its place and shows English until its translations follow.
std::string levelTextContext(int level);
// `text` with every "{name}" replaced by its value.
std::string fillIn(std::string text,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> values);

} // namespace glyph

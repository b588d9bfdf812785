// The PO reader: what a translator's tool writes reads back entry for entry, and a file that
// is damaged anywhere is refused whole with the line that is wrong. The shipped catalogues
// hold every English text of the template in every language.
#include "rules/tables/TextCatalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

using namespace glyph;

namespace {

const char* const kFixture = R"(# A translator's comment.
msgid ""
msgstr ""
"Language: de\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

#: src/scene/LevelScreen.cpp
msgid "Next"
msgstr "Weiter"

msgid ""
"Drag the supply\n"
"onto the \"map\""
msgstr "Zieh die Quelle\n"
"auf die \"Karte\"\t\\"

msgctxt "level.2"
msgid "Bend"
msgstr "Biegung"

msgid "{n} building"
msgid_plural "{n} buildings"
msgstr[0] "{n} Gebäude"
msgstr[1] "{n} Gebäude"

#, fuzzy
msgid "Home"
msgstr "Heim"

msgid "Levels"
msgstr ""

#~ msgid "Gone"
#~ msgstr "Weg"
)";

TEST(TextCatalogue, ReadsEntriesAsTranslatorsToolsWriteThem) {
    DataError fault;
    const auto cat = TextCatalogue::parse(kFixture, "Texts/de.po", fault);
    ASSERT_TRUE(cat) << fault.message();
    // The six are Next, Drag, Bend, {n} building, Home and Levels: a fuzzy or untranslated entry
    // still counts, though it carries no translation.
    EXPECT_EQ(cat->size(), 6u); // the header is no entry, the obsolete one neither

    const auto* next = cat->find("", "Next");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->translations, std::vector<std::string>{"Weiter"});

    // Continued lines join, escapes are read.
    const auto* drag = cat->find("", "Drag the supply\nonto the \"map\"");
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->translations.at(0), "Zieh die Quelle\nauf die \"Karte\"\t\\");

    // A context tells one English text apart; without it, the entry is not found.
    ASSERT_TRUE(cat->find("level.2", "Bend"));
    EXPECT_EQ(cat->find("level.2", "Bend")->translations.at(0), "Biegung");
    EXPECT_FALSE(cat->find("", "Bend"));
    EXPECT_FALSE(cat->find("level.3", "Bend"));

    // A plural entry is looked up by its singular text; the English plural is data on the entry.
    const auto* plural = cat->find("", "{n} building");
    ASSERT_TRUE(plural);
    EXPECT_EQ(plural->englishPlural, "{n} buildings");
    EXPECT_EQ(plural->translations.size(), 2u);

    // A fuzzy or empty translation is none: the English is shown for it.
    ASSERT_TRUE(cat->find("", "Home"));
    EXPECT_TRUE(cat->find("", "Home")->translations.empty());
    ASSERT_TRUE(cat->find("", "Levels"));
    EXPECT_TRUE(cat->find("", "Levels")->translations.empty());
}

struct Damaged {
    const char* name;
    const char* text;
    // Counted from 1. The row whose bytes are not UTF-8 expects 0, as that fault is tied to no
    // line.
    int line;
    const char* what; // part of the message
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failure would show the struct's raw bytes.
void PrintTo(const Damaged& d, std::ostream* os) {
    *os << d.name;
}

const Damaged kDamaged[] = {
    {"UnknownKeyword", "msgid \"A\"\nmsgtxt \"B\"\n", 2, "unknown keyword"},
    {"UnclosedQuote", "msgid \"A\nmsgstr \"B\"\n", 1, "double quotes"},
    {"QuoteInside", "msgid \"A\"\nmsgstr \"B\"C\"\n", 2, "double quote inside"},
    {"UnknownEscape", "msgid \"A\"\nmsgstr \"B\\q\"\n", 2, "escape"},
    {"LoneBackslash", "msgid \"A\"\nmsgstr \"B\\\"\n", 2, "lone backslash"},
    {"ContinuationAlone", "\"A\"\nmsgid \"A\"\nmsgstr \"B\"\n", 1, "continued"},
    {"ContinuationAfterBlank", "msgid \"A\"\n\n\"more\"\nmsgstr \"B\"\n", 3, "continued"},
    {"StrWithoutId", "msgstr \"B\"\n", 1, "out of place"},
    {"IdWithoutStr", "msgid \"A\"\n\nmsgid \"C\"\nmsgstr \"D\"\n", 1, "without a msgstr"},
    {"ContextWithoutId", "msgctxt \"x\"\nmsgctxt \"y\"\nmsgid \"A\"\nmsgstr \"B\"\n", 1,
     "without a msgid"},
    {"Twice", "msgid \"A\"\nmsgstr \"B\"\n\nmsgid \"A\"\nmsgstr \"C\"\n", 4, "twice"},
    {"PluralMissingForm", "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"x\"\n", 1, "plural form"},
    {"PluralFormAsPlain", "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr \"x\"\n", 3, "out of place"},
    {"PluralFormTwice", "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"x\"\nmsgstr[0] \"y\"\n", 4,
     "out of place"},
    {"NotUtf8", "msgid \"A\"\nmsgstr \"\xff\"\n", 0, "UTF-8"},
};

class TextCatalogueDamaged : public ::testing::TestWithParam<Damaged> {};

TEST_P(TextCatalogueDamaged, IsRefusedWholeWithItsLine) {
    const Damaged& d = GetParam();
    DataError fault;
    EXPECT_FALSE(TextCatalogue::parse(d.text, "Texts/de.po", fault));
    EXPECT_EQ(fault.resource, "Texts/de.po");
    EXPECT_EQ(fault.line, d.line) << fault.message();
    EXPECT_NE(fault.message().find(d.what), std::string::npos) << fault.message();
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, TextCatalogueDamaged, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextCatalogue, PluralFormsOfTheSixLanguages) {
    struct Case {
        const char* language;
        long long count;
        int form;
    };
    // Zero is the count that separates the languages: English and German take form 1 for it,
    // French and Brazilian Portuguese form 0.
    const Case cases[] = {{"en", 0, 1}, {"en", 1, 0}, {"en", 2, 1},    {"de", 0, 1},
                          {"de", 1, 0}, {"it", 1, 0}, {"es", 5, 1},    {"fr", 0, 0},
                          {"fr", 1, 0}, {"fr", 2, 1}, {"pt_BR", 0, 0}, {"pt_BR", 2, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(pluralForm(c.language, c.count), c.form) << c.language << " " << c.count;
    }
}

// The shipped catalogues, as a translator hands them back.
std::string readAsset(const std::string& name) {
    // A file that can't be opened gives an empty string and no failure here, so the tests check
    // for themselves that they got something to compare.
    std::ifstream in(std::string(GLYPH_SOURCE_DIR) + "/assets/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TextCatalogue shipped(const std::string& code) {
    DataError fault;
    const std::string name = "Texts/" + code + ".po";
    auto cat = TextCatalogue::parse(readAsset(name), name, fault);
    EXPECT_TRUE(cat) << fault.message();
    // ASSERT_TRUE can't be used in a function that returns a value, so after a failed parse the
    // test goes on with an empty catalogue.
    return cat.value_or(TextCatalogue{});
}

// The "{name}" marks of a text.
std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> out;
    // The search resumes one character after each opening brace, and a brace that is never closed
    // adds nothing. "{n} of {total}" gives "{n}" and "{total}".
    for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        const std::size_t end = text.find('}', at);
        if (end != std::string::npos) {
            out.insert(text.substr(at, end - at + 1));
        }
    }
    return out;
}

TEST(ShippedTexts, EveryLanguageTranslatesEveryTextOfTheTemplate) {
    const TextCatalogue english = shipped("en");
    ASSERT_GT(english.size(), 0u);
    for (const char* code : {"de", "fr", "es", "pt_BR", "it"}) {
        const TextCatalogue cat = shipped(code);
        // Equal sizes, together with every English key being found below, mean that both
        // catalogues hold exactly the same keys.
        EXPECT_EQ(cat.size(), english.size()) << code << " has texts the template has not";
        for (const auto& [key, entry] : english.entries()) {
            const auto it = cat.entries().find(key);
            ASSERT_NE(it, cat.entries().end()) << code << " lacks \"" << key << "\"";
            const auto& tr = it->second.translations;
            // Plain texts need one translation and plural ones two. A fuzzy or empty entry has
            // none, so it already fails here.
            ASSERT_EQ(tr.size(), entry.englishPlural.empty() ? 1u : 2u) << code << " " << key;
            for (const std::string& t : tr) {
                EXPECT_FALSE(t.empty()) << code << " leaves \"" << key << "\" untranslated";
                // Each plural form is compared with the English singular, so for "{n} building"
                // both forms must keep {n}.
                EXPECT_EQ(placeholders(t), placeholders(entry.english)) << code << " " << key;
            }
        }
    }
}

TEST(ShippedTexts, LevelNamesAreTheLevelTablesOwn) {
    // A level renamed in its table shows English until its catalogue entries follow; this
    // says which entries are behind.
    const TextCatalogue english = shipped("en");
    const std::string table = readAsset("Config/Dev Config - Level.csv");
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line); // the header
    int level = 0;
    // Reading stops at the first empty line or the end of the table; level counts the rows
    // checked.
    for (; std::getline(lines, line) && !line.empty(); ++level) {
        std::istringstream cells(line);
        std::string index, name;
        std::getline(cells, index, ',');
        std::getline(cells, name, ',');
        // A row starting "2,Bend" must have an entry with context "level.2" and text "Bend".
        EXPECT_TRUE(english.find("level." + index, name))
            << "Texts/en.po has no msgctxt \"level." << index << "\" msgid \"" << name << "\"";
    }
    // Without this, an unreadable or empty table would pass, since the loop would never run.
    EXPECT_GT(level, 0);
}

} // namespace

// The player's language: chosen from the run's flag, the stored choice or the system's
// languages; shown texts follow a switch at once; a catalogue that is missing, damaged or
// lacks a text leaves that text English and says so in one line, once.
#include "player/Texts.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/services/HeadlessDevice.h"
#include "platform/services/MemoryTextResources.h"
#include "platform/services/Services.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/TextLabel.h"
#include "support/CommitStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyph;

namespace {

// Runs Texts inside a World whose log, text files, device and store all live in memory, so a test
// can set what the player, the system and the catalogues say. The fixture plugs these into the
// World's services first, because start() on the component settles the language from them. After
// that, texts are read by get(), count() or a localized label, choose() and use() switch the
// language, and the log shows which texts or catalogues failed.
constexpr double kFrame = 1.0 / 60.0;

// The plural form is marked "(viele)" so a test can see which form was taken. There is no header
// entry with a plural rule, so the rule has to come from the language itself. "Bend" stands under
// the context "level.2" only.
const char* const kGerman = R"po(msgid "Next"
msgstr "Weiter"

msgid "{n} building"
msgid_plural "{n} buildings"
msgstr[0] "{n} Gebäude"
msgstr[1] "{n} Gebäude (viele)"

msgctxt "level.2"
msgid "Bend"
msgstr "Biegung"
)po";

const char* const kFrench = R"po(msgid "Next"
msgstr "Suivant"

msgid "{n} building"
msgid_plural "{n} buildings"
msgstr[0] "{n} bâtiment"
msgstr[1] "{n} bâtiments"
)po";

class TextsTest : public ::testing::Test {
protected:
    // The device is built from world.time(), so world must stay declared before it. Without a sink
    // the log still keeps its lines, which linesWith() reads. No Italian file is added here; the
    // test that needs one adds its own.
    TextsTest() : device(world.time()) {
        world.log().setSink(nullptr);
        world.services().text = &files;
        world.services().device = &device;
        world.services().store = &store;
        files.add("Texts/de.po", kGerman);
        files.add("Texts/fr.po", kFrench);
    }

    // Each call makes a new node and component and points texts at it, leaving an earlier one
    // alive. With no argument the flag is empty, so the store and the device decide.
    Texts& start(std::string_view forced = {}) {
        texts = world.createNode("Texts")->addComponent<Texts>();
        texts->start(forced);
        return *texts;
    }

    // Returns copies in the order logged, so index 0 is the earliest match.
    std::vector<std::string> linesWith(std::string_view part) {
        std::vector<std::string> out;
        for (const LogLine& l : world.log().lines()) {
            if (l.text.find(part) != std::string::npos) {
                out.push_back(l.text);
            }
        }
        return out;
    }

    World world;
    HeadlessDevice device;
    MemoryTextResources files;
    test::CommitStore store;
    Texts* texts = nullptr;
};

TEST_F(TextsTest, LanguageComesFromTheFlagThenTheStoredChoiceThenTheSystem) {
    struct Case {
        const char* name;
        const char* forced;
        const char* stored; // null: none
        std::vector<std::string> system;
        const char* chosen;
    };
    // In the second row "ja_JP" matches nothing, "pt-PT" matches by language although its country
    // differs, and "de_DE" loses only because it comes later.
    const Case cases[] = {
        {"NothingSaid", "", nullptr, {}, "en"},
        {"SystemsFirstItSpeaks", "", nullptr, {"ja_JP", "pt-PT", "de_DE"}, "pt_BR"},
        {"SystemCountryIgnored", "", nullptr, {"fr_CA"}, "fr"},
        {"SystemUnknownOnly", "", nullptr, {"ja", "zh_CN"}, "en"},
        {"StoredOverSystem", "", "it", {"de"}, "it"},
        {"StoredUnknownFallsToSystem", "", "klingon", {"es_MX"}, "es"},
        {"FlagOverAll", "de", "it", {"fr"}, "de"},
        {"UnknownFlagIgnored", "xx", "it", {"fr"}, "it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is shared by all rows, so a choice left from the row before would decide this
        // one.
        store.live.clear();
        if (c.stored) {
            store.live[Texts::kStoreKey] = c.stored;
        }
        device.setPreferredLanguages(c.system);
        // A World of its own gives each row a single Texts, while the copied services still lead
        // to the fixture's device and store.
        World fresh;
        fresh.log().setSink(nullptr);
        fresh.services() = world.services();
        auto* t = fresh.createNode("Texts")->addComponent<Texts>();
        t->start(c.forced);
        // "pt_BR", "es" and "it" have no file here and are reported all the same: the choice does
        // not depend on a catalogue being there.
        EXPECT_EQ(t->language(), c.chosen);
        // Only the player's own choice is stored; the flag and the system leave it be.
        EXPECT_EQ(store.live.count(Texts::kStoreKey), c.stored ? 1u : 0u);
    }
}

TEST_F(TextsTest, ChoiceIsStoredAndShownTextsFollowAtOnce) {
    start();
    Node* n = world.createNode("Caption");
    auto* label = n->addComponent<TextLabel>();
    LocalizedText::set(*label, "Next");
    EXPECT_EQ(label->text, "Next");

    texts->choose("de");
    // The store has the choice before any frame has run; the label is checked after one.
    EXPECT_EQ(store.live[Texts::kStoreKey], "de");
    world.frame(kFrame);
    EXPECT_EQ(label->text, "Weiter");

    // A label switched off meanwhile reads the new language when it shows again.
    n->setActive(false);
    // No frame runs between this switch and the check, so it is the activation itself that must
    // refresh the label.
    texts->choose("fr");
    n->setActive(true);
    EXPECT_EQ(label->text, "Suivant");

    texts->choose("en");
    world.frame(kFrame);
    EXPECT_EQ(label->text, "Next");
    EXPECT_TRUE(linesWith("Texts").empty());
}

TEST_F(TextsTest, CountsTakeTheLanguagesPluralAndContextsTellNamesApart) {
    start("fr");
    EXPECT_EQ(texts->count("{n} building", "{n} buildings", 0), "0 bâtiment"); // French: 0 is one
    EXPECT_EQ(texts->count("{n} building", "{n} buildings", 2), "2 bâtiments");
    // The same component changes language, so the plural rule must change with it: 0 took the
    // singular form in French and takes the plural in German.
    texts->use("de");
    EXPECT_EQ(texts->count("{n} building", "{n} buildings", 0), "0 Gebäude (viele)");
    EXPECT_EQ(texts->count("{n} building", "{n} buildings", 1), "1 Gebäude");
    EXPECT_EQ(texts->get("Bend", "level.2"), "Biegung");
    // The same English in another context (a renamed level's slot) is not this translation.
    EXPECT_EQ(texts->get("Bend", "level.3"), "Bend");
    // No English file exists; both forms come from the arguments, and 0 takes the plural.
    texts->use("en");
    EXPECT_EQ(texts->count("{n} building", "{n} buildings", 0), "0 buildings");
    EXPECT_EQ(texts->count("{n} building", "{n} buildings", 1), "1 building");
}

TEST_F(TextsTest, AMissingTextIsEnglishWithOneLineNamingItOnce) {
    start("de");
    EXPECT_EQ(texts->get("Play on"), "Play on");
    EXPECT_EQ(texts->get("Play on"), "Play on");
    EXPECT_EQ(texts->count("{n} star", "{n} stars", 3), "3 stars");
    EXPECT_EQ(texts->get("Next"), "Weiter");
    // Four lookups give two lines: the repeated "Play on" adds none, "Next" is found, and a
    // missing plural is named by its singular.
    const auto lines = linesWith("Texts:");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"Play on\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("de"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"{n} star\""), std::string::npos) << lines[1];
}

TEST_F(TextsTest, AMissingOrDamagedCatalogueIsEnglishThroughoutWithOneLine) {
    struct Case {
        const char* name;
        const char* file; // null: no file
        const char* line; // part of the one line
    };
    const Case cases[] = {
        {"Missing", nullptr, "Texts/it.po cannot be read"},
        {"Damaged", "msgid \"Next\"\nmsgstr \"Avanti\"\nmsgstr \"Ancora\"\n", "Texts/it.po:3:"},
        {"Truncated", "msgid \"Next\"\nmsgstr \"Avan", "Texts/it.po:2:"},
        {"Empty", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.remove("Texts/it.po");
        if (c.file) {
            files.add("Texts/it.po", c.file);
        }
        world.log().clear();
        Texts& t = start("it");
        EXPECT_EQ(t.language(), "it");
        EXPECT_EQ(t.get("Next"), "Next");
        EXPECT_EQ(t.get("Next"), "Next");
        const auto lines = linesWith("Texts:");
        if (c.line) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("English"), std::string::npos) << lines[0];
        } else {
            // A file with no entries reads; what it lacks is said text by text.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("\"Next\""), std::string::npos) << lines[0];
        }
        // The frame lets the destruction finish before the next row starts another Texts.
        world.destroy(&t.node());
        world.frame(kFrame);
    }
}

} // namespace

// Every text the player reads, in every language, on every shape of screen, measured with the
// shipped fonts as the window draws them: a text wider or taller than its box is drawn smaller
// to fit (TextLabel), and none may have to shrink below kLegible of its size. Texts a screen
// only shows now and then (the popup's questions, the house ads' lines, every level's name, a
// long count, the book's count, the picture's line) are put into their labels one by one. No
// language lacks a text a screen shows, and no label shows a text in English that its
// language has a translation of.
#include "flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/sdl/DrawingLibraries.h"
#include "platform/sdl/TextCache.h"
#include "platform/services/HeadlessDevice.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/TextLabel.h"
#include "player/Texts.h"
#include "rules/tables/RuleTables.h"
#include "rules/tables/TextCatalogue.h"
#include "screens/UIManager.h"
#include "support/HeadlessScene.h"
#include "support/ScreenShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace glyph {
namespace {

using test::HeadlessScene;
using test::Shape;

// A text may be drawn this much smaller than its size to fit its box, and no smaller.
constexpr float kLegible = 0.8f;

// The shipped fonts by pixel size, as the window opens them.
class Fonts {
public:
    Fonts() {
        std::string missing;
        ttf_ = fontLibrary(missing);
        if (ttf_ && !ttf_->WasInit()) {
            ttf_->Init();
        }
        why_ = missing;
    }
    ~Fonts() {
        for (auto& [key, f] : open_) {
            ttf_->CloseFont(f);
        }
    }
    const std::string& why() const { return why_; }
    bool ready() const { return ttf_ != nullptr; }

    // The block `text` takes at `pixels`: its widest line and its lines' height.
    Vec2 measure(const std::string& text, TextFont font, int pixels) {
        TTF_Font* f = open(font, pixels);
        if (!f) {
            return {};
        }
        float widest = 0;
        int lines = 0;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line); ++lines) {
            int w = 0, h = 0;
            ttf_->SizeUTF8(f, line.empty() ? " " : line.c_str(), &w, &h);
            widest = std::max(widest, static_cast<float>(w));
        }
        return {widest, static_cast<float>(lines * ttf_->FontLineSkip(f))};
    }

private:
    TTF_Font* open(TextFont font, int pixels) {
        const auto key = std::make_pair(font, pixels);
        if (auto it = open_.find(key); it != open_.end()) {
            return it->second;
        }
        const std::string file = std::string(GLYPH_BINARY_DIR) + "/assets/" +
                                 (font == TextFont::Display ? kDisplayFont : kBodyFont);
        TTF_Font* f = ttf_->OpenFont(file.c_str(), pixels);
        if (!f) {
            ADD_FAILURE() << "cannot open " << file;
        }
        return open_[key] = f;
    }

    const FontLibrary* ttf_ = nullptr;
    std::string why_;
    std::map<std::pair<TextFont, int>, TTF_Font*> open_;
};

std::string pathOf(const Node& n) {
    return n.parent() ? pathOf(*n.parent()) + "/" + n.name : n.name;
}

// How much `text` would be shrunk in `label`'s box on the screen as laid out now.
float shrinkOf(Fonts& fonts, const TextLabel& label, const std::string& text) {
    const Affine m = label.node().worldMatrix();
    const float sx = std::sqrt(m.a * m.a + m.b * m.b);
    const float sy = sx > 0 ? std::abs(m.determinant()) / sx : 0;
    const int pixels = static_cast<int>(std::lround(label.fontSize * sy));
    if (text.empty() || pixels < 1) {
        return 1;
    }
    const Vec2 block = fonts.measure(text, label.font, pixels) * (label.fontSize / pixels);
    return fitScale(block, label.node().size);
}

// The texts a label shows now and then, besides what it holds.
struct Probe {
    const char* within;                                         // a part of the label's path
    const char* node;                                           // the label's node name
    std::vector<std::pair<std::string, std::string>> texts;     // English and context
    std::vector<std::pair<std::string, std::string>> fill = {}; // placeholders' longest values
};

std::vector<Probe> probes(const RuleTables& tables) {
    std::vector<Probe> out{
        {"PopupUI/", "TitleText", {{"Announce", ""}, {"Hint", ""}}},
        {"PopupUI/",
         "messText",
         {{"Do you want to Quit game?", ""},
          {"Reset all progress?", ""},
          {"Watch an ad to complete\nthis letter?", ""}}},
        {"HouseAds/",
         "Body",
         {{"Your reward is on its way", ""},
          {"Every level is a little letter machine", ""},
          {"Reward earned", ""}}},
        {"LetterBookUI/",
         "CountText",
         {{"{made} of {all} letters made", ""}},
         {{"made", "125"}, {"all", "125"}}},
        {"LetterBookUI/",
         "PageText",
         {{"{page} / {pages}", ""}},
         {{"page", "13"}, {"pages", "13"}}},
        {"PictureCard/", "Number", {{"Level {number}", ""}}, {{"number", "28"}}},
        // The line under the win's picture button: a folder, a download's name, a reason.
        {"Win_shadow_bottom/",
         "WinPictureText",
         {{"Picture saved to\n{path}", ""},
          {"Picture downloaded as\n{path}", ""},
          {"The picture could not be saved:\n{reason}", ""},
          {"Pictures cannot be made here", ""},
          {"there is no folder to save pictures in", ""},
          {"there is nowhere to keep pictures", ""}},
         {{"path", "/home/player/Pictures/\nglyphmill-level-28-20270102-063012.png"},
          {"reason", "there is no folder to save pictures in"}}},
    };
    Probe names{"GameplayUI/", "levelNameText", {}};
    for (std::size_t i = 0; i < tables.levelName.size(); ++i) {
        names.texts.emplace_back(tables.levelName[i], levelTextContext(static_cast<int>(i)));
    }
    out.push_back(names);
    names.within = "LevelUI/Panel/Page"; // the level list's buttons
    names.node = "TitleText";
    out.push_back(names);
    return out;
}

// The English texts the template lists.
TextCatalogue englishTemplate() {
    std::ifstream in(std::string(GLYPH_SOURCE_DIR) + "/assets/Texts/en.po", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    DataError fault;
    auto cat = TextCatalogue::parse(s.str(), "Texts/en.po", fault);
    EXPECT_TRUE(cat) << fault.message();
    return cat.value_or(TextCatalogue{});
}

class TextFit : public ::testing::TestWithParam<Shape> {};

TEST_P(TextFit, EveryTextInEveryLanguageFitsItsBox) {
    Fonts fonts;
    ASSERT_TRUE(fonts.ready()) << fonts.why();
    const Shape& shape = GetParam();
    HeadlessScene scene(3, shape.pixels);
    World& world = scene.world();
    dynamic_cast<HeadlessDevice&>(*world.services().device).setSafeInsets(shape.insets);
    UIManager::Instance->ShowLvUI(); // its buttons take their levels' names
    Canvas::updateAll(world, shape.pixels);
    for (int i = 0; i < 30; ++i) {
        world.frame(HeadlessScene::kFrame);
    }
    Texts& texts = *Texts::instanceIn(world);
    const std::vector<Probe> extra = probes(scene.gm->ruleTables());

    const TextCatalogue english = englishTemplate();
    std::vector<TextLabel*> labels;
    world.root().getComponentsInChildren(labels, true);
    for (const Language& language : kLanguages) {
        texts.use(language.code);
        world.log().clear();
        std::vector<std::string> faults;
        const auto check = [&](const TextLabel& label, const std::string& text) {
            const float s = shrinkOf(fonts, label, text);
            if (s < kLegible) {
                std::ostringstream line;
                line << pathOf(label.node()) << ": \"" << text << "\" would be drawn at "
                     << std::lround(s * 100) << " %";
                faults.push_back(line.str());
            }
        };
        for (const TextLabel* label : labels) {
            const std::string path = pathOf(label->node());
            const auto* localized = label->node().getComponent<LocalizedText>();
            const std::string shown =
                localized ? texts.get(localized->english(), localized->context()) : label->text;
            check(*label, shown);
            // A text set once in English, past the catalogue.
            if (!localized && english.find("", shown) && texts.get(shown) != shown) {
                faults.push_back(path + ": \"" + shown + "\" is shown in English");
            }
            for (const Probe& p : extra) {
                if (label->node().name != p.node || path.find(p.within) == std::string::npos) {
                    continue;
                }
                for (const auto& [english, context] : p.texts) {
                    std::string shown = texts.get(english, context);
                    for (const auto& [name, value] : p.fill) {
                        shown = fillIn(shown, {{name, value}});
                    }
                    check(*label, shown);
                }
            }
        }
        // The longest count and par a level shows.
        for (const TextLabel* label : {scene.gm->levelScoreText, scene.gm->winScoreText}) {
            check(*label, winScoreLine(world, 88, 88));
        }
        std::string all;
        for (const std::string& f : faults) {
            all += "\n  " + f;
        }
        EXPECT_TRUE(faults.empty()) << language.code << " on " << shape.name << ":" << all;
        for (const LogLine& l : world.log().lines()) {
            ADD_FAILURE() << language.code << ": " << l.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TextFit, ::testing::ValuesIn(test::kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph

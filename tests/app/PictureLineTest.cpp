// The win banner's line under "Save picture" in the player's language: the sentence from the
// catalogue with the path or the reason put in whole; a reason of the game's own is translated
// too, one carrying a path and the system's words is shown as given.
#include "flow/GameManager.h"
#include "platform/services/PictureService.h"
#include "platform/services/Services.h"
#include "platform/ui/TextLabel.h"
#include "player/Texts.h"
#include "support/HeadlessScene.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

class FakePictures : public PictureService {
public:
    PictureSaved answer;
    PictureSaved save(const PictureRequest&) override { return answer; }
};

struct LineCase {
    const char* name;
    bool service;
    PictureSaved answer;
    const char* line; // in German
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

const LineCase kCases[] = {
    {"Saved",
     true,
     {true, false, "/home/p/Bilder/glyphmill-level-1.png", ""},
     "Bild gespeichert unter\n/home/p/Bilder/\nglyphmill-level-1.png"},
    {"Downloaded",
     true,
     {true, true, "glyphmill-level-1.png", ""},
     "Bild heruntergeladen als\nglyphmill-level-1.png"},
    {"OwnReason",
     true,
     {false, false, "", kNoPictureFolder},
     "Das Bild konnte nicht gespeichert werden:\nes gibt keinen Ordner für Bilder"},
    {"SystemsReason",
     true,
     {false, false, "", "cannot write /p/a.png: Permission denied"},
     "Das Bild konnte nicht gespeichert werden:\ncannot write /p/a.png: Permission denied"},
    {"NoPictures", false, {}, "Hier lassen sich keine Bilder machen"},
};

class PictureLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(PictureLine, SpeaksThePlayersLanguage) {
    const LineCase& c = GetParam();
    FakePictures pictures;
    pictures.answer = c.answer;
    test::HeadlessScene scene(0);
    World& world = scene.world();
    world.services().pictures = c.service ? &pictures : nullptr;
    Texts::instanceIn(world)->use("de");
    scene.gm->isWin = true;
    scene.gm->picture().save();
    const TextLabel* line = scene.gm->picture().scene().bannerLine;
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, c.line);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, PictureLine, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph

// The letters a player reads on the map, in the real scene with the shipped tables: each
// building's output letter on its own chip beside it, a result's target above it, both at
// least 28 dp at the level's resting zoom on the screen in use; the resting view showing the
// results and the room the par needs; the long-press card.
#include "flow/GameManager.h"
#include "map/BuildingCard.h"
#include "map/LetterLabel.h"
#include "platform/core/Input.h"
#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "rules/BuildingBase.h"
#include "rules/BuildingFlip.h"
#include "rules/tables/OutputRules.h"
#include "scene/MapDump.h"
#include "support/HeadlessScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace glyph;
using glyph::test::HeadlessScene;

namespace {

constexpr double kFrame = HeadlessScene::kFrame;

struct ScreenRect {
    Vec2 min, max;
    float height() const { return max.y - min.y; }
};

// A node's rectangle in screen pixels.
ScreenRect screenRect(const Node& n) {
    const Vec2 lo = n.rectMin();
    const Vec2 a = n.localToWorld(lo), b = n.localToWorld(lo + n.size);
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool within(const ScreenRect& inner, Vec2 screen) {
    return inner.min.x >= -0.5f && inner.min.y >= -0.5f && inner.max.x <= screen.x + 0.5f &&
           inner.max.y <= screen.y + 0.5f;
}

// The screen rectangles of what a subtree draws.
void drawnParts(const Node& n, std::vector<ScreenRect>& out) {
    if (!n.activeSelf()) {
        return;
    }
    if (n.size.x > 0 && n.getComponent<Graphic>()) {
        out.push_back(screenRect(n));
    }
    for (const auto& c : n.children()) {
        drawnParts(*c, out);
    }
}

LetterLabel* labelOf(const BuildingBase& b) {
    Node* n = b.node().findChild("Label");
    return n ? n->getComponent<LetterLabel>() : nullptr;
}

BuildingCard* cardOf(World& world) {
    Node* n = world.find("Canvas/BuildingCardHolder");
    return n ? n->getComponent<BuildingCard>() : nullptr;
}

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every colour a picture paints with (fills and strokes), as its SVG writes them.
std::vector<Color> svgColours(const std::string& svg, const char* attribute) {
    std::vector<Color> out;
    const std::string key = std::string(attribute) + "=\"";
    for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        const std::size_t end = svg.find('"', start);
        if (end == std::string::npos) {
            break;
        }
        if (auto c = parseHexColor(std::string_view(svg).substr(start, end - start))) {
            out.push_back(*c);
        }
    }
    return out;
}

Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

class Letters : public ::testing::TestWithParam<Vec2> {
protected:
    void start(int level) {
        // One game at a time: a second one's managers would stand aside for the first's.
        scene.reset();
        scene = std::make_unique<HeadlessScene>(level, GetParam());
        frames(1); // the labels take the level's resting zoom
    }
    GameManager& gm() { return *scene->gm; }
    World& world() { return scene->world(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world().frame(kFrame);
        }
    }
    // Pixels of one dp on this screen: 3 canvas units.
    float dp() const {
        return LetterLabel::kUnitsPerDp * scene->gm->canvas->getComponent<Canvas>()->scaleFactor();
    }
    Vec2 onScreen(Vec2 mapPoint) { return gm().mapHolder->localToWorld(mapPoint); }
    // A building placed on the map and linked from `from` (when given), as the player makes it.
    BuildingBase* place(const char* kind, Vec3 at, BuildingBase* from = nullptr) {
        BuildingBase* b = scene->place(kind, at);
        if (from) {
            from->AutoLink(b);
        }
        return b;
    }
    // The letter's box (four fifths of its picture) on the screen, in pixels.
    float letterBoxPx(const LetterLabel& label) {
        return screenRect(label.letter->node()).height() * 4 / 5;
    }
    std::vector<ScreenRect> controls() {
        std::vector<ScreenRect> out;
        if (gm().GameplayUI->node().activeInHierarchy()) {
            for (const auto& c : gm().GameplayUI->node().children()) {
                if (c->activeSelf() && c->size.x > 0) {
                    out.push_back(screenRect(*c));
                }
            }
        }
        if (gm().tutorial().BtnHelp && gm().tutorial().BtnHelp->activeInHierarchy()) {
            out.push_back(screenRect(*gm().tutorial().BtnHelp));
        }
        out.push_back(screenRect(gm().ItemUI->node()));
        return out;
    }

    std::unique_ptr<HeadlessScene> scene;
};

// A supply, a flip fed by it and a curve fed by nothing: the two fed ones show their letter
// on a chip beside them, clear of their body and ports, 28 dp tall; the result's target
// stands above it as large; the chips stay on the screen and off the controls.
TEST_P(Letters, EachLetterReadsOnAChipOfItsOwnAtTheRestingZoom) {
    start(5);
    BuildingBase* supply = place("BuildingSupply", {-150, 100, 0});
    BuildingBase* flip = place("BuildingFlip", {75, 100, 0}, supply);
    BuildingBase* curve = place("BuildingCurve", {0, -100, 0});
    frames(1);
    BuildingBase* result = gm().buildingResults.at(0);

    struct Case {
        const char* name;
        BuildingBase* b;
        int letter;
        LetterLabel::Side side;
    };
    const Case cases[] = {
        {"supply", supply, kSupplyLetter, LetterLabel::Side::Right},
        {"flip", flip, flip->outputID(), LetterLabel::Side::Right},
        {"unfed curve", curve, 0, LetterLabel::Side::None},
        {"result", result, gm().ruleTables().LevelConfig.find(5)->at(0), LetterLabel::Side::Above},
    };
    ASSERT_GT(flip->outputID(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LetterLabel* label = labelOf(*c.b);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->shownLetter(), c.letter);
        EXPECT_EQ(label->side(), c.side);
        EXPECT_EQ(label->chip->node().activeInHierarchy(), c.letter != 0);
        if (c.letter == 0) {
            continue;
        }
        EXPECT_EQ(label->letter->picture, gm().CharIcon.at(static_cast<std::size_t>(c.letter)));
        EXPECT_GE(letterBoxPx(*label), 28 * dp() - 0.01f);
        const ScreenRect chip = screenRect(label->chip->node());
        EXPECT_FALSE(overlap(chip, screenRect(c.b->node()))) << "over its own building";
        for (const Node* port : c.b->Ins) {
            EXPECT_FALSE(overlap(chip, screenRect(*port))) << "over an input port";
        }
        if (c.b->Out) {
            EXPECT_FALSE(overlap(chip, screenRect(*c.b->Out))) << "over the output port";
        }
        EXPECT_TRUE(within(chip, GetParam()));
        for (const ScreenRect& control : controls()) {
            EXPECT_FALSE(overlap(chip, control)) << "under a control";
        }
    }
}

// With a neighbour on its right the chip goes to the left; a building leaving the map, a
// toolbar building and a dragged copy show no chip.
TEST_P(Letters, AChipMakesWayForANeighbourAndOnlyMapBuildingsHaveOne) {
    start(5);
    BuildingBase* supply = place("BuildingSupply", {0, 0, 0});
    frames(1);
    EXPECT_EQ(labelOf(*supply)->side(), LetterLabel::Side::Right);
    BuildingBase* neighbour = place("BuildingSupply", {150, 0, 0});
    frames(1);
    EXPECT_EQ(labelOf(*supply)->side(), LetterLabel::Side::Left);
    EXPECT_FALSE(
        overlap(screenRect(labelOf(*supply)->chip->node()), screenRect(neighbour->node())));
    // Hemmed in on both sides it keeps the right.
    place("BuildingSupply", {-150, 0, 0});
    frames(1);
    EXPECT_EQ(labelOf(*supply)->side(), LetterLabel::Side::Right);

    for (BuildingBase* tool : gm().buildingUIs) {
        EXPECT_EQ(labelOf(*tool)->shownLetter(), 0) << tool->BuildingName;
    }
    // A press makes a dragged copy of the supply: the copy has no chip of its own.
    world().input().fingerDown(0, onScreen({0, 0}));
    frames(2);
    ASSERT_NE(supply->tempClone, nullptr);
    EXPECT_EQ(labelOf(*supply->tempClone)->shownLetter(), 0);
    world().input().fingerUp(0, onScreen({0, 0}));
    frames(1);
}

// Every letter picture's ink against the chip's paper, in the colours they are drawn with:
// at least 4.5 : 1.
TEST_P(Letters, EveryLetterHasTheContrastASmallTextNeedsOnItsChip) {
    start(5);
    BuildingBase* supply = place("BuildingSupply", {0, 0, 0});
    frames(1);
    const LetterLabel& label = *labelOf(*supply);
    const std::filesystem::path pictures = GLYPH_SOURCE_DIR "/assets/Pictures";
    const std::vector<Color> paper =
        svgColours(slurp(pictures / (std::string(LetterLabel::kChipPicture) + ".svg")), "fill");
    ASSERT_EQ(paper.size(), 1u) << "the chip is one paper";
    const Color behind = times(paper[0], drawColor(*label.chip));
    ASSERT_FLOAT_EQ(behind.a, 1) << "an opaque chip: the map does not show through";
    const Color inkTint = drawColor(*label.letter);
    for (std::size_t id = 1; id < gm().CharIcon.size(); ++id) {
        SCOPED_TRACE(gm().CharIcon[id]);
        const std::string svg = slurp(pictures / (gm().CharIcon[id] + ".svg"));
        std::vector<Color> inks = svgColours(svg, "stroke");
        for (const Color& c : svgColours(svg, "fill")) {
            inks.push_back(c);
        }
        ASSERT_FALSE(inks.empty());
        for (const Color& ink : inks) {
            const Color drawn = blendOver(times(ink, inkTint), behind);
            EXPECT_GE(contrastRatio(drawn, behind), 4.5f);
        }
    }
}

// The resting view of a level shows every result with its target letter and the room for
// its par below them, inside the part of the screen the controls leave free.
TEST_P(Letters, ALevelRestsWithItsResultsAndRoomInView) {
    for (const int level : {0, 3, 10, 20, 27}) {
        SCOPED_TRACE(level);
        start(level);
        ASSERT_TRUE(gm().isPlaying);
        const float s = gm().mapHolder->localScale().x;
        EXPECT_GE(s, 1);
        EXPECT_LE(s, 2);
        EXPECT_FLOAT_EQ(gm().restMapScale, s);
        for (BuildingBase* r : gm().buildingResults) {
            EXPECT_TRUE(within(screenRect(r->node()), GetParam()));
            const ScreenRect chip = screenRect(labelOf(*r)->chip->node());
            EXPECT_TRUE(within(chip, GetParam()));
            for (const ScreenRect& control : controls()) {
                EXPECT_FALSE(overlap(chip, control)) << "a target under a control";
                EXPECT_FALSE(overlap(screenRect(r->node()), control)) << "a result under a control";
            }
        }
        // Neighbouring targets do not run into each other.
        for (std::size_t i = 1; i < gm().buildingResults.size(); ++i) {
            EXPECT_FALSE(overlap(screenRect(labelOf(*gm().buildingResults[i - 1])->chip->node()),
                                 screenRect(labelOf(*gm().buildingResults[i])->chip->node())));
        }
        // The first tutorial's guide, where the supply goes, is in view too, clear of the
        // captions standing on the screen.
        std::vector<ScreenRect> captions;
        for (const Node* hint : gm().tutorial().Tutorial_1) {
            if (hint->activeInHierarchy() && !hint->isDescendantOf(gm().mapHolder)) {
                drawnParts(*hint, captions);
            }
        }
        if (const Node* layer = gm().canvas->findChild("TutorialCaptions")) {
            drawnParts(*layer, captions);
        }
        EXPECT_EQ(captions.empty(), level != 0);
        for (BuildingBase* guide : gm().tutorial().buildingGames_temp_1) {
            EXPECT_TRUE(within(screenRect(guide->node()), GetParam()));
            for (const ScreenRect& caption : captions) {
                EXPECT_FALSE(overlap(screenRect(guide->node()), caption))
                    << "a guide under a caption";
            }
        }
    }
}

// Turned to another screen mid-level, the letters take that screen's resting zoom at once;
// the view stays where it was.
TEST_P(Letters, ANewScreenSizesTheLettersForItsOwnRest) {
    start(5);
    BuildingBase* supply = place("BuildingSupply", {0, 0, 0});
    frames(1);
    const float portrait = gm().restMapScale;
    const Vec2 turned{GetParam().y, GetParam().x};
    Canvas::updateAll(world(), turned);
    frames(2);
    const Vec3 before = gm().mapHolder->localScale();
    ASSERT_TRUE(gm().restPose());
    ASSERT_NE(gm().restPose()->scale, portrait) << "the turned screen rests the same";
    EXPECT_FLOAT_EQ(gm().restMapScale, gm().restPose()->scale);
    EXPECT_EQ(gm().mapHolder->localScale(), before);
    // Resting there shows the letters at 28 dp on the new screen.
    gm().ResetMapPos();
    frames(1);
    for (BuildingBase* b : {supply, gm().buildingResults[0]}) {
        EXPECT_GE(letterBoxPx(*labelOf(*b)), 28 * dp() - 0.01f) << b->BuildingName;
    }
}

// Half a second with the finger still on a flip opens its card: the letter in, an arrow and
// the letter out in each of its two states, the current one marked; the card stands on the
// screen clear of the building, stays a moment after the lift and goes at the next press.
TEST_P(Letters, ALongStillPressShowsWhatABuildingDoesInBothStates) {
    start(5);
    BuildingBase* supply = place("BuildingSupply", {-150, 150, 0});
    auto* flip = dynamic_cast<BuildingFlip*>(place("BuildingFlip", {75, 150, 0}, supply));
    ASSERT_NE(flip, nullptr);
    frames(1);
    BuildingCard* card = cardOf(world());
    ASSERT_NE(card, nullptr);
    const Vec2 at = onScreen(flip->node().localPosition().xy());
    world().input().fingerDown(0, at);
    frames(20); // a third of a second: no card yet
    EXPECT_EQ(card->openFor(), nullptr);
    frames(15);
    ASSERT_EQ(card->openFor(), flip);
    ASSERT_EQ(card->lines().size(), 2u);
    const bool state = flip->state;
    for (const BuildingCard::Line& line : card->lines()) {
        SCOPED_TRACE(line.state);
        EXPECT_EQ(line.inCount, 1);
        EXPECT_EQ(line.ins[0], kSupplyLetter);
        EXPECT_EQ(line.out, flip->outputFor(line.state == 1));
        EXPECT_EQ(line.current, (line.state == 1) == state);
    }
    EXPECT_NE(card->lines()[0].state, card->lines()[1].state);
    const ScreenRect shown = screenRect(*card->panel);
    EXPECT_TRUE(card->panel->activeInHierarchy());
    EXPECT_TRUE(within(shown, GetParam()));
    EXPECT_FALSE(overlap(shown, screenRect(flip->node())));
    // What the dump says of it and of the letters.
    const nlohmann::json dump = mapDump(gm());
    const nlohmann::json& c = dump["card"];
    ASSERT_TRUE(c.is_object());
    EXPECT_EQ(c["building"], 2); // after the result and the supply
    ASSERT_EQ(c["rows"].size(), 2u);
    EXPECT_EQ(c["rows"][0]["state"], true);
    EXPECT_EQ(c["rows"][0]["ins"], nlohmann::json::array({kSupplyLetter}));
    EXPECT_EQ(c["rows"][1]["out"], flip->outputFor(false));
    EXPECT_EQ(c["rows"][0]["current"], state);
    for (const nlohmann::json& b : dump["buildings"]) {
        ASSERT_TRUE(b["label"].is_object()) << b["kind"];
        EXPECT_EQ(b["label"]["letter"], b["output"]);
        EXPECT_GE(b["label"]["letterBoxDp"].get<double>(), 28 - 1e-3);
    }
    EXPECT_TRUE(dump["rest"].is_object());

    world().input().fingerUp(0, at);
    frames(30);
    EXPECT_EQ(card->openFor(), flip) << "the card stays a moment after the lift";
    EXPECT_EQ(flip->state, state) << "a long press is no click";
    world().input().fingerDown(0, onScreen({-150, 300}));
    frames(1);
    EXPECT_EQ(card->openFor(), nullptr) << "the next press closes it";
    EXPECT_FALSE(card->panel->activeInHierarchy());
    EXPECT_TRUE(mapDump(gm())["card"].is_null());
    world().input().fingerUp(0, onScreen({-150, 300}));
    frames(1);
}

// A card never stands over a drag or outlives its building.
TEST_P(Letters, ACardGivesWayToADragAndGoesWithItsBuilding) {
    enum class Then { MoveEarly, MoveAfter, Remove, SecondFinger, Wait };
    struct Case {
        const char* name;
        Then then;
        bool opens; // the card opens at all
        bool moved; // the building ends up at the drop spot
    };
    const Case cases[] = {
        {"moved before half a second", Then::MoveEarly, false, true},
        {"moved once the card is open", Then::MoveAfter, true, true},
        {"its building removed", Then::Remove, true, false},
        {"a second finger", Then::SecondFinger, true, false},
        {"the lift, then waiting", Then::Wait, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(5);
        BuildingBase* supply = place("BuildingSupply", {0, 0, 0});
        frames(1);
        BuildingCard* card = cardOf(world());
        const Vec2 at = onScreen({0, 0});
        const Vec2 away = onScreen({0, 150});
        bool opened = false;
        Input& input = world().input();
        input.fingerDown(0, at);
        for (int frame = 0; frame < 40; ++frame) {
            if (c.then == Then::MoveEarly && frame == 10) {
                input.fingerMove(0, away);
            }
            frames(1);
            opened = opened || card->openFor() == supply;
        }
        EXPECT_EQ(opened, c.opens);
        switch (c.then) {
        case Then::MoveEarly:
            break;
        case Then::MoveAfter:
            input.fingerMove(0, away);
            frames(1);
            EXPECT_EQ(card->openFor(), nullptr) << "open over a drag";
            frames(30); // the copy catches up with the finger
            break;
        case Then::Remove:
            gm().RemoveBuilding(supply);
            frames(1);
            EXPECT_EQ(card->openFor(), nullptr) << "open for a building that is gone";
            break;
        case Then::SecondFinger:
            input.fingerDown(1, away);
            frames(1);
            EXPECT_EQ(card->openFor(), nullptr);
            input.fingerUp(1, away);
            break;
        case Then::Wait:
            input.fingerUp(0, at);
            frames(static_cast<int>(BuildingCard::kLingerSeconds * 60) + 2);
            EXPECT_EQ(card->openFor(), nullptr);
            break;
        }
        input.fingerUp(0, c.then == Then::MoveEarly || c.then == Then::MoveAfter ? away : at);
        frames(2);
        EXPECT_EQ(card->openFor(), nullptr);
        EXPECT_FALSE(card->panel->activeInHierarchy());
        if (c.then != Then::Remove) {
            const Vec3 p = supply->node().localPosition();
            EXPECT_EQ(p == (Vec3{0, 150, 0}), c.moved) << p.x << "," << p.y;
        }
    }
}

// A merge's card shows each letter coming in, a plus between them.
TEST_P(Letters, AMergesCardShowsEachLetterComingIn) {
    start(5);
    BuildingBase* left = place("BuildingSupply", {-200, -200, 0});
    BuildingBase* flip = place("BuildingFlip", {-175, 0, 0}, left);
    BuildingBase* right = place("BuildingSupply", {200, -200, 0});
    BuildingBase* merge = place("BuildingMerge2", {0, 200, 0});
    flip->AutoLink(merge);
    right->AutoLink(merge);
    frames(1);
    world().input().fingerDown(0, onScreen({0, 200}));
    frames(35);
    BuildingCard* card = cardOf(world());
    ASSERT_EQ(card->openFor(), merge);
    ASSERT_EQ(card->lines().size(), 1u);
    const BuildingCard::Line& line = card->lines()[0];
    EXPECT_EQ(line.inCount, 2);
    EXPECT_EQ(line.state, -1);
    std::vector<int> ins{line.ins[0], line.ins[1]};
    std::sort(ins.begin(), ins.end());
    std::vector<int> fed{flip->outputID(), kSupplyLetter};
    std::sort(fed.begin(), fed.end());
    EXPECT_EQ(ins, fed);
    EXPECT_EQ(line.out, merge->outputID());
    EXPECT_TRUE(card->rows[0].plus[0]->node().activeInHierarchy());
    world().input().fingerUp(0, onScreen({0, 200}));
    frames(1);
}

INSTANTIATE_TEST_SUITE_P(Screens, Letters,
                         ::testing::Values(Vec2{1080, 2400}, Vec2{540, 960}, Vec2{720, 1280}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

} // namespace

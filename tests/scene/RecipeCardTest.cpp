// The hint's recipe card in the real scene: the recipe of every letter of the set fits the
// card on a phone and reads there, the first press of the hint is free and the card's
// "Complete it" is the only way on to the hint, and whatever closes the card or ends the
// level under it leaves nothing stuck.
#include "screens/RecipeCard.h"
#include "flow/GameManager.h"
#include "platform/core/Input.h"
#include "platform/services/HouseAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "rules/BuildingResult.h"
#include "rules/solver/Solver.h"
#include "screens/RecipeTreeView.h"
#include "screens/UIManager.h"
#include "support/Frames.h"
#include "support/HeadlessScene.h"
#include "support/ScreenFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace glyph;

namespace {

constexpr const char* kCard = "Canvas/RecipeCard";
constexpr const char* kHint = "Canvas/GameplayUI/BtnHint";
constexpr const char* kComplete = "Canvas/RecipeCard/Fit/Panel/BtnComplete";

void press(World& world, const std::string& path) {
    Node* node = world.find(path);
    ASSERT_NE(node, nullptr) << path;
    node->getComponent<Button>()->invoke();
}

RecipeCard& cardOf(World& world) {
    return *world.find(kCard)->getComponent<RecipeCard>();
}

int hintedCount(const GameManager& gm) {
    int n = 0;
    for (BuildingBase* r : gm.buildingResults) {
        n += static_cast<BuildingResult*>(r)->isHint ? 1 : 0;
    }
    return n;
}

bool inside(const test::ScreenRect& r, const test::ScreenRect& box) {
    constexpr float kSlack = 0.5f;
    return r.min.x >= box.min.x - kSlack && r.min.y >= box.min.y - kSlack &&
           r.max.x <= box.max.x + kSlack && r.max.y <= box.max.y + kSlack;
}

struct Phone {
    const char* name;
    Vec2 pixels;
};

void PrintTo(const Phone& p, std::ostream* os) {
    *os << p.name;
}

class RecipeOnPhone : public ::testing::TestWithParam<Phone> {};

// Every letter a tree makes: one building per building the solver counts, supplies at the
// leaves, a merge fed by as many as its ports, each building drawn under the one it feeds
// and over the middle of what feeds it, every picture inside the card's room for it, and
// no building smaller than 20 dp on the screen.
TEST_P(RecipeOnPhone, EveryLetterOfTheSetFitsTheCardAndReads) {
    test::HeadlessScene scene(3, GetParam().pixels);
    World& world = scene.world();
    RecipeTreeView& view = *cardOf(world).tree;
    const content::Solver solver(scene.gm->ruleTables(), content::shippedToolbar());
    const float dp = 3 * world.find("Canvas")->getComponent<Canvas>()->scaleFactor();
    const test::ScreenRect box = test::screenRect(view.node());
    int drawn = 0;
    for (int letter = 1; letter < scene.gm->ruleTables().letterCount; ++letter) {
        SCOPED_TRACE("letter " + std::to_string(letter));
        view.show(letter);
        const RecipeTree& tree = view.tree();
        if (solver.cost(letter) <= 0) {
            EXPECT_TRUE(tree.nodes.empty()) << "no tree makes it";
            continue;
        }
        ++drawn;
        ASSERT_EQ(tree.nodes.size(), static_cast<std::size_t>(solver.cost(letter)) + 1)
            << "the result and the solver's buildings";
        EXPECT_EQ(tree.nodes.front().kind, BuildingKind::Result);
        EXPECT_EQ(tree.nodes.front().letter, letter);
        std::vector<int> fed(tree.nodes.size(), 0);
        for (std::size_t i = 1; i < tree.nodes.size(); ++i) {
            ASSERT_GE(tree.nodes[i].parent, 0);
            ++fed[static_cast<std::size_t>(tree.nodes[i].parent)];
        }
        for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
            const RecipeNode& n = tree.nodes[i];
            const int wanted = n.kind == BuildingKind::Supply  ? 0
                               : n.kind == BuildingKind::Merge ? n.ports
                                                               : 1;
            EXPECT_EQ(fed[i], wanted) << "node " << i;
        }
        // Each building under the one it feeds, a merge over the middle of what feeds it.
        const RecipeLayout& at = view.layout();
        for (std::size_t i = 1; i < tree.nodes.size(); ++i) {
            const auto p = static_cast<std::size_t>(tree.nodes[i].parent);
            EXPECT_LT(at.centres[i].y, at.centres[p].y) << "node " << i;
        }
        for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
            float lo = 1e9f;
            float hi = -1e9f;
            for (std::size_t k = i + 1; k < tree.nodes.size(); ++k) {
                if (tree.nodes[k].parent == static_cast<int>(i)) {
                    lo = std::min(lo, at.centres[k].x);
                    hi = std::max(hi, at.centres[k].x);
                }
            }
            if (fed[i] > 0) {
                EXPECT_NEAR(at.centres[i].x, (lo + hi) / 2, 0.01f) << "node " << i;
            }
        }
        for (const Node* b : view.drawnBuildings()) {
            const test::ScreenRect r = test::screenRect(*b);
            EXPECT_TRUE(inside(r, box)) << b->path();
            EXPECT_GE(std::min(r.max.x - r.min.x, r.max.y - r.min.y), 20 * dp)
                << "too small to read";
        }
    }
    EXPECT_GT(drawn, 20) << "the letters of the set have trees";
}

INSTANTIATE_TEST_SUITE_P(Card, RecipeOnPhone,
                         ::testing::Values(Phone{"Phone1080x2400", {1080, 2400}},
                                           Phone{"Phone720x1280", {720, 1280}},
                                           Phone{"Landscape2400x1080", {2400, 1080}}),
                         [](const auto& info) { return std::string(info.param.name); });

// No ad: the first press shows the first unfinished result's recipe and gives nothing; a
// second press while the card is up changes nothing; "Complete it" closes the card and
// completes that result at once.
TEST(RecipeCard, TheFirstPressIsFreeAndCompleteItGivesTheHint) {
    test::HeadlessScene scene(3);
    scene.backend->ads().setFill(AdFill::Fail); // no ad to show: no question
    World& world = scene.world();
    RecipeCard& card = cardOf(world);
    UIManager* ui = UIManager::Instance;
    test::frames(world, 60);
    const int wanted = scene.gm->buildingResults.front()->outputID();

    press(world, kHint);
    test::frames(world, 20);
    EXPECT_TRUE(card.isOpen());
    EXPECT_EQ(card.letter(), wanted);
    EXPECT_EQ(ui->currentUI, &card) << "the back key is the card's";
    EXPECT_EQ(hintedCount(*scene.gm), 0) << "the recipe is free";

    press(world, kHint); // again, while it is open
    test::frames(world, 5);
    EXPECT_TRUE(card.isOpen());
    EXPECT_EQ(hintedCount(*scene.gm), 0);

    press(world, kComplete);
    press(world, kComplete); // a second tap as it fades out
    test::frames(world, 30);
    EXPECT_FALSE(card.node().activeSelf());
    EXPECT_EQ(ui->currentUI, nullptr);
    EXPECT_EQ(hintedCount(*scene.gm), 1) << "one hint, on the first unfinished result";
}

enum class CloseBy { Cross, Outside, BackKey, LevelList, Won };

struct CloseCase {
    const char* name;
    CloseBy by;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class CardCloses : public ::testing::TestWithParam<CloseCase> {};

// However the card goes, no hint is given, the card gives the back key back to whoever
// should have it, and the hint control opens a fresh card while the level still plays.
TEST_P(CardCloses, NothingStuckNothingGiven) {
    const CloseBy by = GetParam().by;
    test::HeadlessScene scene(3);
    World& world = scene.world();
    RecipeCard& card = cardOf(world);
    UIManager* ui = UIManager::Instance;
    test::frames(world, 60);
    press(world, kHint);
    test::frames(world, 20);
    ASSERT_TRUE(card.isOpen());
    switch (by) {
    case CloseBy::Cross:
        press(world, std::string(kCard) + "/Fit/Panel/BtnClose");
        break;
    case CloseBy::Outside:
        press(world, std::string(kCard) + "/Backdrop");
        break;
    case CloseBy::BackKey:
        world.input().backKey();
        break;
    case CloseBy::LevelList:
        scene.gm->OnShowLevel();
        break;
    case CloseBy::Won:
        for (std::size_t i = 0; i < scene.gm->buildingResults.size(); ++i) {
            scene.gm->OnHint(); // as a hint bought elsewhere would
        }
        break;
    }
    test::frames(world, 30);
    EXPECT_FALSE(card.node().activeSelf());
    if (by == CloseBy::LevelList) {
        EXPECT_EQ(ui->currentUI, ui->levelUI) << "the level list keeps the back key";
    } else {
        EXPECT_EQ(ui->currentUI, nullptr) << "the back key is the level's again";
    }
    if (by != CloseBy::Won) {
        EXPECT_EQ(hintedCount(*scene.gm), 0);
    }
    if (by == CloseBy::BackKey) {
        world.input().backKey();
        test::frames(world, 2);
        EXPECT_EQ(ui->currentUI, ui->pauseGameUI) << "the next back key opens the settings";
        return;
    }
    // The hint control again: a fresh card while the level plays, nothing once it is over.
    press(world, kHint);
    test::frames(world, 20);
    EXPECT_EQ(card.isOpen(), by != CloseBy::LevelList && by != CloseBy::Won);
}

INSTANTIATE_TEST_SUITE_P(Card, CardCloses,
                         ::testing::Values(CloseCase{"Cross", CloseBy::Cross},
                                           CloseCase{"TapOutside", CloseBy::Outside},
                                           CloseCase{"BackKey", CloseBy::BackKey},
                                           CloseCase{"LevelLeft", CloseBy::LevelList},
                                           CloseCase{"LevelWon", CloseBy::Won}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

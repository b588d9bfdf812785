// The book of letters in the real scene: a letter is in it once it reaches a result on its
// link (a hint puts nothing in it), saved with the win; the book shows every letter of the set
// once across its pages, the made ones with their recipes and the rest as silhouettes,
// and the back key goes back a step at a time.
#include "flow/GameManager.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/UserModel.h"
#include "screens/HomeUI.h"
#include "screens/LetterBookUI.h"
#include "screens/RecipeTreeView.h"
#include "screens/UIManager.h"
#include "support/Frames.h"
#include "support/HeadlessScene.h"
#include "support/PlayLevelZero.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace glyph;

namespace {

constexpr const char* kPanel = "Canvas/LetterBookUI/Fit/Panel";

void press(World& world, const std::string& path) {
    Node* node = world.find(path);
    ASSERT_NE(node, nullptr) << path;
    node->getComponent<Button>()->invoke();
}

TEST(LetterBook, ALetterDeliveredIsMadeAndKeptAHintMakesNothing) {
    test::HeadlessScene scene(0);
    std::string why;
    ASSERT_TRUE(test::playLevelZero(*scene.backend, why)) << why;
    test::frames(scene.world(), 120);
    ASSERT_TRUE(scene.gm->isWin);
    UserModel& model = *UserModel::Instance;
    const int target = scene.gm->buildingResults.front()->outputID();
    EXPECT_EQ(model.lettersMade, (LettersMade{target}));
    EXPECT_EQ(scene.backend->dump()["store"]["LettersMade"], "[" + std::to_string(target) + "]")
        << "saved with the win";

    // A level whose results a hint completes: nothing new in the book.
    UIManager::Instance->currentUI = nullptr;
    model.userData.CurrentLevel = 3;
    scene.gm->StartGame(false);
    test::frames(scene.world(), 30);
    for (std::size_t i = 0; i < scene.gm->buildingResults.size(); ++i) {
        scene.gm->OnHint();
    }
    test::frames(scene.world(), 120);
    EXPECT_TRUE(scene.gm->isWin);
    EXPECT_EQ(model.lettersMade, (LettersMade{target}));
}

TEST(LetterBook, EveryLetterOnceMadeOnesOpenTheirRecipeBackGoesAStepAtATime) {
    test::HeadlessScene scene(3);
    World& world = scene.world();
    UserModel::Instance->lettersMade = {1, 8};
    UIManager* ui = UIManager::Instance;
    ui->OnEndGame.fire();
    ui->ShowHomeUI();
    test::frames(world, 30);
    press(world, "Canvas/HomeUI/Panel/BtnBook");
    test::frames(world, 30);
    auto* book = world.find("Canvas/LetterBookUI")->getComponent<LetterBookUI>();
    ASSERT_EQ(ui->currentUI, book);

    // Every letter of the set but the blank 0, once, page after page.
    std::multiset<std::string> seen;
    for (int page = 0; page < book->pages(); ++page) {
        book->ShowPage(page);
        for (const LetterBookUI::Cell& c : book->cells) {
            if (c.node->activeSelf()) {
                seen.insert(c.glyph->picture);
            }
        }
    }
    const int letters = scene.gm->ruleTables().letterCount;
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(letters - 1));
    for (int id = 1; id < letters; ++id) {
        EXPECT_EQ(seen.count("Letters/letter_" + std::to_string(id)), 1u) << id;
    }

    book->ShowPage(0);
    const LetterBookUI::Cell& made = book->cells[0];   // letter 1
    const LetterBookUI::Cell& unmade = book->cells[1]; // letter 2
    EXPECT_GT(made.glyph->color.a, 0.9f);
    EXPECT_LT(unmade.glyph->color.a, 0.5f) << "a silhouette";

    press(world, std::string(kPanel) + "/Cell1"); // not made: no recipe
    EXPECT_EQ(book->openLetter(), -1);
    press(world, std::string(kPanel) + "/Cell7"); // letter 8, made
    ASSERT_EQ(book->openLetter(), 8);
    EXPECT_EQ(book->tree->tree().nodes.front().letter, 8);
    EXPECT_GT(book->tree->tree().nodes.size(), 2u);

    world.input().backKey();
    test::frames(world, 2);
    EXPECT_EQ(book->openLetter(), -1) << "the first back closes the recipe";
    EXPECT_EQ(ui->currentUI, book);
    world.input().backKey();
    test::frames(world, 30);
    EXPECT_FALSE(book->node().activeSelf());
    EXPECT_EQ(ui->currentUI, ui->homeUI) << "the home screen has the back key again";
    press(world, "Canvas/HomeUI/Panel/BtnBook");
    test::frames(world, 30);
    EXPECT_EQ(ui->currentUI, book) << "and opens the book again";
}

} // namespace

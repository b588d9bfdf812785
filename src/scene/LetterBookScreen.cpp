/*
 * Builds the letter book on a shared dialog frame: a grid of letter cells, page controls and a
 * recipe page laid over them. The nodes are made once and stored in the LetterBookUI component,
 * and the buttons only call back into it. The same 20 cells serve whichever page is showing, so a
 * cell knows its place in the grid and not its letter. With headless hooks given, it also
 * registers a dump of the book's state.
 */
#include "scene/LetterBookScreen.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessHooks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/TextLabel.h"
#include "player/UserModel.h"
#include "scene/DialogFrame.h"
#include "scene/RecipeCardScene.h"
#include "scene/Widgets.h"
#include "screens/LetterBookUI.h"
#include "screens/RecipeTreeView.h"

#include <nlohmann/json.hpp>

#include <string>

namespace glyph {

namespace {

using namespace widgets;

// The book's words.
constexpr const char* kTitle = "Book of letters";
constexpr const char* kRecipeTitle = "How it is made";

constexpr Vec2 kPanelSize = recipecard::kPanelSize;
constexpr int kColumns = 4;
constexpr int kRows = 5;
// Cells of 168 on this pitch leave 22 units between neighbours, and the five rows take 950 units
// in all.
constexpr float kPitch = 190;
constexpr Vec2 kCellSize{168, 168};
constexpr float kGlyph = 120;
constexpr Vec2 kSmallButton{144, 144};

} // namespace

// `recipes` is kept by address in both the book and its tree view, so it must outlive the screen.
LetterBookUI* buildLetterBookScreen(Node& canvas, const RecipeSource& recipes,
                                    HeadlessHooks* headless) {
    const DialogFrame frame =
        buildDialogFrame(canvas, "LetterBookUI", "Popup/CardPanel", kPanelSize);
    auto* book = frame.root->addComponent<LetterBookUI>();
    book->fadeNode = frame.fade;
    book->scaleNote = frame.panel;
    book->recipes = &recipes;
    Node& panel = *frame.panel;
    const float top = kPanelSize.y / 2;

    LocalizedText::set(*label(panel, "Title", {560, 100}, {0, top - 100}, 62, kNavy), kTitle);
    book->countText = label(panel, "CountText", {700, 70}, {0, top - 185}, 40, kNavy);

    // The grid between the count and the page controls.
    const float gridTop = top - 250;
    for (int i = 0; i < kColumns * kRows; ++i) {
        const int col = i % kColumns;
        const int row = i / kColumns;
        // Columns are centred on the panel: column 0 lies at (0 - 1.5) * 190 = -285 and column 3
        // at 285. Rows go downward, the first half a pitch below `gridTop`.
        const Vec2 at{(static_cast<float>(col) - (kColumns - 1) / 2.0f) * kPitch,
                      gridTop - kPitch / 2 - static_cast<float>(row) * kPitch};
        Button* cell =
            button(panel, ("Cell" + std::to_string(i)).c_str(), "Map/LetterLabel", kCellSize, at);
        LetterBookUI::Cell c;
        c.node = &cell->node();
        c.chip = cell->node().getComponent<Image>();
        Node* glyph = child(cell->node(), "Glyph", {kGlyph, kGlyph});
        c.glyph = glyph->addComponent<Image>();
        // The glyph covers much of the cell, so it must let taps through to the button.
        c.glyph->raycastTarget = false;
        // Cells are stored in the order of `i`, so the index passed to OnCell is also the index in
        // `cells`.
        book->cells.push_back(c);
        cell->addListener([book, i] { book->OnCell(i); });
    }

    // The centre of the bottom row of buttons: 40 units of margin plus half a button, 72, above
    // the panel's lower edge.
    const float footY = -top + 40 + kSmallButton.y / 2;
    Button* prev = button(panel, "BtnPrev", "LevelList/BtnBack", kSmallButton, {-260, footY});
    // The page is read when the button is tapped, so the step starts from the page showing then.
    prev->addListener([book] { book->ShowPage(book->page() - 1); });
    Button* next = button(panel, "BtnNext", "UI/BtnPageNext", kSmallButton, {260, footY});
    next->addListener([book] { book->ShowPage(book->page() + 1); });
    book->prevButton = &prev->node();
    book->nextButton = &next->node();
    book->pageText = label(panel, "PageText", {300, 90}, {0, footY}, 48, kNavy);
    Button* close =
        button(panel, "BtnClose", "Settings/BtnClose", kSmallButton,
               {kPanelSize.x / 2 - 30 - kSmallButton.x / 2, top - 30 - kSmallButton.y / 2});
    close->addListener([book] { book->Close(); });

    // A made letter's recipe, over the whole page.
    Node* detail = child(panel, "Recipe", kPanelSize);
    detail->addComponent<Image>("Popup/CardPanel"); // takes the taps meant for the grid
    LocalizedText::set(*label(*detail, "Title", {560, 100}, {0, top - 100}, 62, kNavy),
                       kRecipeTitle);
    Node* big = child(*detail, "Letter", {150, 150}, {0, top - 240});
    big->addComponent<Image>("Map/LetterLabel")->raycastTarget = false;
    book->detailGlyph = child(*big, "Glyph", {110, 110})->addComponent<Image>();
    book->detailGlyph->raycastTarget = false;
    const Vec2 treeBox{recipecard::kTreeBox.x, 860};
    // The box starts 330 below the top. The letter's tile ends at 240 + 75 = 315, which leaves a
    // gap of 15.
    Node* box = child(*detail, "Tree", treeBox, {0, top - 330 - treeBox.y / 2});
    book->tree = box->addComponent<RecipeTreeView>();
    book->tree->source = &recipes;
    Button* back = button(*detail, "BtnBack", "LevelList/BtnBack", kSmallButton, {0, footY});
    back->addListener([book] { book->CloseRecipe(); });
    // The recipe starts closed; its title, letter, tree and back button are switched with this
    // node.
    detail->setActive(false);
    book->detail = detail;

    if (headless) {
        World* world = &canvas.world();
        // The callback keeps plain pointers to the book and the world, so it may run only while
        // both exist.
        headless->dump.add("book", [book, world](nlohmann::json& out) {
            nlohmann::json made = nlohmann::json::array();
            // Without a user model `made` stays an empty array.
            if (const UserModel* model = UserModel::instanceIn(*world)) {
                for (int letter : model->lettersMade) {
                    made.push_back(letter);
                }
            }
            // A book that is fading out still has an active node, but counts as closed.
            const bool open = book->node().activeSelf() && !book->fadingOut();
            // A negative value means that no recipe is open: `letter` is then written as null and
            // `tree` as an empty array.
            const int letter = book->openLetter();
            out = {{"made", std::move(made)},
                   {"open", open},
                   {"page", book->page()},
                   {"pages", book->pages()},
                   {"letter", letter >= 0 ? nlohmann::json(letter) : nlohmann::json()},
                   {"tree", letter >= 0 ? recipeTreeJson(*book->tree) : nlohmann::json::array()}};
        });
    }
    return book;
}

} // namespace glyph

/*
 * Shows the letters in pages of cells and opens a recipe over them. Opening the book hides any
 * recipe left open and redraws the page last viewed; ShowPage then sets the cells, the counts and
 * the arrows together from the player's record. Taps and the back key are ignored while the dialog
 * is closed or fading out.
 */
#include "screens/LetterBookUI.h"

#include "platform/core/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "player/Texts.h"
#include "player/UserModel.h"
#include "screens/RecipeTreeView.h"
#include "screens/UIManager.h"

#include <algorithm>
#include <string>

namespace glyph {

namespace {

// The book's words; {made}, {all}, {page} and {pages} stand for the numbers.
constexpr const char* kCountText = "{made} of {all} letters made";
constexpr const char* kPageText = "{page} / {pages}";

constexpr Color kMadeChip{1, 1, 1, 1};
constexpr Color kMadeInk{1, 1, 1, 1};
constexpr Color kBlankChip{0.78f, 0.77f, 0.74f, 1};
constexpr Color kSilhouette{0.25f, 0.25f, 0.3f, 0.16f};

} // namespace

bool LetterBookUI::takesTaps() const {
    return uIManager && node().activeSelf() && !fadingOut();
}

int LetterBookUI::letterCount() const {
    // One less than the source's count because letter 0 is left out; the floor keeps an empty
    // source from giving -1.
    return recipes ? std::max(recipes->letterCount() - 1, 0) : 0;
}

int LetterBookUI::pages() const {
    const int per = static_cast<int>(cells.size());
    // Rounds up: 39 letters in 20 cells give (39 + 19) / 20 = 2 pages. Without cells the answer is
    // 1, which avoids dividing by zero, and an empty book still has one page.
    return per > 0 ? std::max((letterCount() + per - 1) / per, 1) : 1;
}

bool LetterBookUI::isMade(int letter) const {
    const UserModel* model = UserModel::instanceIn(world());
    return model && model->lettersMade.count(letter) > 0;
}

int LetterBookUI::openLetter() const {
    // A hidden recipe gives -1 whatever letter the tree last showed.
    return detail && detail->activeSelf() && tree ? tree->letter() : -1;
}

void LetterBookUI::Show(UIManager* _uIManager, const DialogParameter& parameter) {
    GUIDialogBase::Show(_uIManager, parameter);
    uIManager->currentUI = this;
    if (detail) {
        detail->setActive(false);
    }
    ShowPage(std::clamp(page_, 0, pages() - 1));
}

void LetterBookUI::ShowPage(int page) {
    page_ = std::clamp(page, 0, pages() - 1);
    const int all = letterCount();
    int made = 0;
    // Counts over the whole book, not just this page.
    for (int letter = 1; letter <= all; ++letter) {
        made += isMade(letter) ? 1 : 0;
    }
    for (std::size_t slot = 0; slot < cells.size(); ++slot) {
        const Cell& c = cells[slot];
        // With 20 cells, slot 0 of page 1 is letter 1 + 20 + 0 = 21.
        const int letter = letterAt(static_cast<int>(slot));
        c.node->setActive(letter <= all);
        // Hides the unused cells of the last page. Without recipes the count is 0, so each cell
        // stops here and the pointer is not used below.
        if (letter > all) {
            continue;
        }
        const bool have = isMade(letter);
        c.chip->color = have ? kMadeChip : kBlankChip;
        c.glyph->picture = recipes->letterPicture(letter);
        c.glyph->color = have ? kMadeInk : kSilhouette;
    }
    if (countText) {
        countText->text = fillIn(text(world(), kCountText),
                                 {{"made", std::to_string(made)}, {"all", std::to_string(all)}});
    }
    if (pageText) {
        pageText->text = fillIn(text(world(), kPageText), {{"page", std::to_string(page_ + 1)},
                                                           {"pages", std::to_string(pages())}});
    }
    if (prevButton) {
        prevButton->setActive(page_ > 0);
    }
    if (nextButton) {
        nextButton->setActive(page_ + 1 < pages());
    }
}

void LetterBookUI::OnCell(int slot) {
    // An open recipe blocks the cells beneath it, so it must be closed before another is chosen.
    if (!takesTaps() || openLetter() >= 0 || slot < 0 || slot >= static_cast<int>(cells.size())) {
        return;
    }
    const int letter = letterAt(slot);
    if (letter > letterCount() || !isMade(letter) || !detail || !tree) {
        return; // a silhouette keeps its recipe until the letter is made
    }
    tree->show(letter);
    if (detailGlyph && recipes) {
        detailGlyph->picture = recipes->letterPicture(letter);
    }
    detail->setActive(true);
}

void LetterBookUI::CloseRecipe() {
    if (detail) {
        detail->setActive(false);
    }
}

void LetterBookUI::Close() {
    if (!takesTaps()) {
        return;
    }
    CloseRecipe();
    // Show made the book the current dialog, so the home screen has to be named again here.
    uIManager->currentUI = uIManager->homeUI;
    Hide();
}

void LetterBookUI::OnBack() {
    if (!takesTaps()) {
        return;
    }
    if (openLetter() >= 0) {
        CloseRecipe();
        return;
    }
    Close();
}

} // namespace glyph

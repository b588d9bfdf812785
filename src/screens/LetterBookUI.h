#pragma once

#include "screens/GUIDialogBase.h"

#include <vector>

namespace glyph {

class Image;
class Node;
class RecipeSource;
class RecipeTreeView;
class TextLabel;

// The book of letters, opened from the home screen: every letter of the game in a grid,
// a page at a time, the ones the player has delivered to a result in colour, the others as
// faint silhouettes. A made letter's cell opens its cheapest recipe over the grid. The back
// key closes the recipe first, then the book, back to the home screen.
class LetterBookUI : public GUIDialogBase {
public:
    LetterBookUI() { animTime = 0.3f; }

    // One cell of the grid (scene).
    struct Cell {
        Node* node = nullptr;
        Image* chip = nullptr;
        Image* glyph = nullptr;
    };
    std::vector<Cell> cells; // one page's worth, in reading order
    const RecipeSource* recipes = nullptr;
    TextLabel* countText = nullptr; // "12 of 39 letters made"
    TextLabel* pageText = nullptr;  // "1 / 2"
    Node* prevButton = nullptr;
    Node* nextButton = nullptr;
    Node* detail = nullptr; // the recipe over the grid
    Image* detailGlyph = nullptr;
    RecipeTreeView* tree = nullptr;

    void Show(UIManager* _uIManager, const DialogParameter& parameter) override;
    void OnBack() override;

    // The letters of the book: 1 to the set's last (letter 0 is no letter).
    int letterCount() const;
    int pages() const;
    int page() const { return page_; }
    void ShowPage(int page);
    // A tap on the `slot`th cell of the page: a made letter's recipe; nothing for the others.
    void OnCell(int slot);
    void CloseRecipe();
    void Close();
    // The letter whose recipe is open, or -1.
    int openLetter() const;
    bool isMade(int letter) const;

    const char* className() const override { return "LetterBookUI"; }

private:
    bool takesTaps() const;
    int letterAt(int slot) const { return 1 + page_ * static_cast<int>(cells.size()) + slot; }

    int page_ = 0;
};

} // namespace glyph

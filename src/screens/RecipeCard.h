#pragma once

#include "screens/GUIDialogBase.h"

#include <functional>

namespace glyph {

class RecipeTreeView;
class TextLabel;

// The hint's first, free answer: the recipe of the letter the level still lacks, on a card
// over the level. The card's own "Complete it" is the only way on to the hint itself; ✕, a
// tap beside the card or the back key close it. It follows the level while open: once that
// letter is made it shows the next one missing, and it closes when none is left (a win) or
// the level stops.
class RecipeCard : public GUIDialogBase {
public:
    RecipeCard() { animTime = 0.2f; }

    RecipeTreeView* tree = nullptr; // scene
    // The letter of the first unfinished result, or -1 when the level has none to hint (not
    // playing, won, a tutorial). Set by the scene.
    std::function<int()> wantedLetter;
    // The hint itself (the question first when an ad would show). Set by the scene.
    std::function<void()> onComplete;

    // Opens on the wanted letter; nothing when there is none. A press while the card is
    // already open leaves it as it is.
    void Open(UIManager* ui);
    // ✕, a tap beside the card, the back key.
    void Close();
    // "Complete it": the card goes and the hint follows.
    void OnComplete();

    // Open and not on its way out.
    bool isOpen() const;
    int letter() const;

    void OnBack() override { Close(); }
    void onUpdate() override;

    const char* className() const override { return "RecipeCard"; }
};

} // namespace glyph

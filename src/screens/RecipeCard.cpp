#include "screens/RecipeCard.h"

#include "platform/core/Node.h"
#include "screens/RecipeTreeView.h"
#include "screens/UIManager.h"

namespace glyph {

bool RecipeCard::isOpen() const {
    return node().activeSelf() && !fadingOut();
}

int RecipeCard::letter() const {
    return tree ? tree->letter() : -1;
}

void RecipeCard::Open(UIManager* ui) {
    if (isOpen() || !ui) {
        return;
    }
    const int wanted = wantedLetter ? wantedLetter() : -1;
    if (wanted < 0) {
        return;
    }
    if (tree) {
        tree->show(wanted);
    }
    Show(ui, {});
    ui->currentUI = this;
}

void RecipeCard::Close() {
    if (!isOpen()) {
        return;
    }
    if (uIManager && uIManager->currentUI == this) {
        uIManager->currentUI = nullptr; // the back key is the level's again
    }
    Hide();
}

void RecipeCard::OnComplete() {
    if (!isOpen()) {
        return; // one hint per card, also for a second tap while it fades out
    }
    Close();
    if (onComplete) {
        onComplete();
    }
}

void RecipeCard::onUpdate() {
    if (!isOpen()) {
        return;
    }
    const int wanted = wantedLetter ? wantedLetter() : -1;
    if (wanted < 0) {
        Close(); // won, or the level has gone
    } else if (tree && wanted != tree->letter()) {
        tree->show(wanted);
    }
}

} // namespace glyph

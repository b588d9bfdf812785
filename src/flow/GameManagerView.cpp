#include "flow/GameManager.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "screens/UIManager.h"

namespace glyph {

void GameManager::ResetMapPos() {
    view_.rest(viewHolders());
}

void GameManager::onUpdate() {
    if (!isPlaying || !mapHolder) {
        return;
    }
    refreshLevelScore();
    // While the first tutorial runs the map stays where its lesson shows it.
    if (tutorial_.holdsView()) {
        return;
    }
    const Input& input = world().input();
    historyKeys(input);
    view_.update(world(), viewHolders(), input, dialogOpen());
}

bool GameManager::dialogOpen() const {
    const UIManager* ui = UIManager::instanceIn(world());
    if (!ui) {
        return false;
    }
    if (ui->currentUI) {
        return true;
    }
    // The pause dialog, the popup and the tutorial's help open over a level: one still
    // fading out counts as open.
    for (const GUIDialogBase* d :
         {ui->homeUI, ui->levelUI, ui->pauseGameUI, ui->popupUI, ui->tutorialUI}) {
        if (d && d->node().activeSelf()) {
            return true;
        }
    }
    return false;
}

} // namespace glyph

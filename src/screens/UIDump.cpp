/*
 * Builds a JSON snapshot of the interface from the manager's dialog pointers and the switched-on
 * state of their nodes. It only reads, reaching the dialogs through const pointers and casting
 * them to their concrete types for the details. The keys currentUI and open are written in every
 * dump, levels and page when the level list has the expected type, settings and popup while those
 * dialogs are switched on.
 */
#include "screens/UIDump.h"

#include "platform/core/Node.h"
#include "platform/ui/StateSwitcher.h"
#include "platform/ui/TextLabel.h"
#include "screens/LevelUI.h"
#include "screens/LevelUIItem.h"
#include "screens/PauseGameUI.h"
#include "screens/PopupUI.h"
#include "screens/UIManager.h"

namespace glyph {

nlohmann::json uiDump(const UIManager& ui) {
    using nlohmann::json;
    json open = json::array();
    for (const GUIDialogBase* d :
         {ui.homeUI, ui.levelUI, ui.pauseGameUI, ui.popupUI, ui.tutorialUI}) {
        // A dialog missing from the scene is left out just like a closed one. activeSelf looks at
        // the node's own switch, not at its parents'.
        if (d && d->node().activeSelf()) {
            open.push_back(d->className());
        }
    }
    json out = json::object();
    out["currentUI"] = ui.currentUI ? json(ui.currentUI->className()) : json(nullptr);
    out["open"] = std::move(open);
    // The level list's buttons are made at its first opening; until then the list is empty
    // and no page is chosen.
    if (const auto* list = dynamic_cast<const LevelUI*>(ui.levelUI)) {
        json levels = json::array();
        for (const LevelUIItem* item : list->levelUIItems) {
            int stars = 0;
            // Counts the star nodes that are switched on and passes over null ones: on, on, off
            // gives 2.
            for (const Node* star : item->stars) {
                stars += star && star->activeSelf() ? 1 : 0;
            }
            // A button without a state switcher reports look 0, the same as one in state 0.
            levels.push_back({{"look", item->visualState ? item->visualState->state() : 0},
                              {"done", item->doneCheckMark && item->doneCheckMark->activeSelf()},
                              {"stars", stars},
                              {"current", item->currentMark && item->currentMark->activeSelf()}});
        }
        out["levels"] = std::move(levels);
        out["page"] = list->chosenPage() < 0 ? json(nullptr) : json(list->chosenPage());
    }
    // The small dialogs' contents, while they are on screen.
    const auto look = [](const StateSwitcher* s) { return s ? json(s->state()) : json(nullptr); };
    const auto text = [](const TextLabel* t) { return t ? json(t->text) : json(nullptr); };
    if (const auto* settings = dynamic_cast<const PauseGameUI*>(ui.pauseGameUI);
        settings && settings->node().activeSelf()) {
        out["settings"] = {{"sound", look(settings->sound)},
                           {"music", look(settings->music)},
                           {"textSize", text(settings->textSizeText)},
                           {"reducedMotion", look(settings->reducedMotion)},
                           {"vibration", look(settings->vibration)},
                           {"version", text(settings->versionText)},
                           {"language", text(settings->languageText)}};
    }
    if (const auto* popup = dynamic_cast<const PopupUI*>(ui.popupUI);
        popup && popup->node().activeSelf()) {
        out["popup"] = {{"title", text(popup->titleText)},
                        {"message", text(popup->messText)},
                        {"no", popup->BtnNo && popup->BtnNo->activeSelf()}};
    }
    return out;
}

} // namespace glyph

#include "screens/UIDump.h"

#include "platform/core/Node.h"
#include "screens/UIManager.h"

namespace glyph {

nlohmann::json uiDump(const UIManager& ui) {
    using nlohmann::json;
    json open = json::array();
    for (const GUIDialogBase* d :
         {ui.homeUI, ui.levelUI, ui.pauseGameUI, ui.popupUI, ui.tutorialUI}) {
        if (d && d->node().activeSelf()) {
            open.push_back(d->className());
        }
    }
    json out = json::object();
    out["currentUI"] = ui.currentUI ? json(ui.currentUI->className()) : json(nullptr);
    out["open"] = std::move(open);
    return out;
}

} // namespace glyph

/*
 * Puts the yes/no question on the shared dialog frame. The frame supplies the fade and panel
 * nodes, the texts are left for PopupUI to fill, and each answer goes straight to its OnYes or
 * OnNo.
 */
#include "scene/PopupScreen.h"

#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/TextLabel.h"
#include "scene/DialogFrame.h"
#include "scene/Widgets.h"
#include "screens/PopupUI.h"

namespace glyph {

using namespace popupscreen;
using namespace widgets;

PopupUI* buildPopupScreen(Node& canvas) {
    const DialogFrame frame = buildDialogFrame(canvas, "PopupUI", "Popup/Panel", kPanelSize);
    auto* ui = frame.root->addComponent<PopupUI>();
    ui->fadeNode = frame.fade;
    ui->scaleNote = frame.panel;
    Node& panel = *frame.panel;

    ui->titleText = label(panel, "titleText", {700, 100}, {0, 215}, 66, kNavy);
    ui->messText = label(panel, "messText", {740, 160}, {0, 45}, 48, kNavy);

    // Centred 180 to either side and 300 wide, the answers leave a gap of 60 between them, from
    // -30 to 30.
    Button* yes = button(panel, "BtnYes", "Popup/BtnYes", kAnswerSize, {-180, -190});
    LocalizedText::set(*label(yes->node(), "YesText", {180, 90}, {30, 0}, 56, kNavy), "Yes");
    Button* no = button(panel, "BtnNo", "Popup/BtnNo", kAnswerSize, {180, -190});
    LocalizedText::set(*label(no->node(), "NoText", {180, 90}, {30, 0}, 56, kNavy), "No");
    ui->BtnNo = &no->node();

    // The listeners hold the popup by pointer, so it must live as long as the buttons.
    yes->addListener([ui] { ui->OnYes(); });
    no->addListener([ui] { ui->OnNo(); });
    return ui;
}

} // namespace glyph

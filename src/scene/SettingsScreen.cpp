#include "scene/SettingsScreen.h"

#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/StateSwitcher.h"
#include "platform/ui/TextLabel.h"
#include "scene/DialogFrame.h"
#include "scene/Widgets.h"
#include "screens/CollapsibleRow.h"
#include "screens/PauseGameUI.h"

#include <functional>
#include <string>
#include <utility>

namespace glyph {

namespace {

using namespace settingsscreen;
using namespace widgets;

constexpr Color kLinkBlue{0.16f, 0.38f, 0.78f, 1};
constexpr float kRowLabelX = -70;
constexpr float kSwitchX = 235;
constexpr float kHomeY = -105;
constexpr float kResetY = -265;
constexpr float kPrivacyY = -415;
constexpr Color kDividerColour{kNavy.r, kNavy.g, kNavy.b, 0.15f};

void onClick(Button* button, std::function<void()> fn) {
    button->addListener(std::move(fn));
}

// One row: an icon, the switch's name and the switch itself, whose two looks are a green
// track with the knob on the right ("On") and a grey one with the knob on the left ("Off").
StateSwitcher* switchRow(Node& panel, const char* name, const char* icon, const char* caption,
                         float y) {
    child(panel, (std::string(name) + "Icon").c_str(), {100, 100}, {-310, y})
        ->addComponent<Image>(icon)
        ->raycastTarget = false;
    TextLabel* text =
        label(panel, (std::string(name) + "Label").c_str(), {300, 90}, {kRowLabelX, y}, 60, kNavy);
    text->text = caption;
    text->horizontal = HAlign::Left;

    Button* button = widgets::button(panel, name, "Settings/SwitchOn", kSwitchSize, {kSwitchX, y});
    Node& n = button->node();
    TextLabel* on = label(n, "OnText", {110, 80}, {-52, 0}, 40, kNavy);
    on->text = "On";
    TextLabel* off = label(n, "OffText", {110, 80}, {52, 0}, 40, kNavy);
    off->text = "Off";
    auto* track = n.getComponent<Image>();
    auto* looks = n.addComponent<StateSwitcher>();
    looks->addLook().picture(track, "Settings/SwitchOff").show(&off->node());
    looks->addLook().picture(track, "Settings/SwitchOn").show(&on->node());
    looks->setState(1);
    return looks;
}

// A faint line across the panel between two rows; a node of its own, so it moves with the
// rows when the panel closes up.
void divider(Node& panel, float y) {
    child(panel, "Divider", {740, 4}, {0, y})
        ->addComponent<Image>("", kDividerColour)
        ->raycastTarget = false;
}

} // namespace

PauseGameUI* buildSettingsScreen(Node& canvas) {
    const DialogFrame frame = buildDialogFrame(canvas, "PauseGameUI", "Settings/Panel", kPanelSize);
    auto* ui = frame.root->addComponent<PauseGameUI>();
    ui->fadeNode = frame.fade;
    ui->scaleNote = frame.panel;
    ui->privacyPolicyUrl = kPrivacyPolicyUrl;
    Node& panel = *frame.panel;

    // Under the title, between the switches, above and below the home button.
    for (const float y : {383.0f, 173.0f, -25.0f, -185.0f}) {
        divider(panel, y);
    }
    Node* plate = child(panel, "TitlePlate", {520, 130}, {0, 500});
    plate->addComponent<Image>("UI/TitlePlate")->raycastTarget = false;
    label(*plate, "TitleText", {460, 100}, {0, 0}, 66, kNavy)->text = "Settings";

    Button* close = button(panel, "BtnClose", "Settings/BtnClose", {144, 144}, {352, 500});
    ui->sound = switchRow(panel, "BtnSound", "Settings/IconSound", "Sound", 270);
    ui->music = switchRow(panel, "BtnMusic", "Settings/IconMusic", "Music", 80);

    Button* home = button(panel, "BtnHome", "Settings/BtnHome", {440, 144}, {0, kHomeY});
    label(home->node(), "HomeText", {260, 90}, {45, 0}, 58, kNavy)->text = "Home";

    // Red with white words, apart from the friendly blue buttons: it wipes the progress.
    Button* reset = button(panel, "BtnReset", "Settings/BtnReset", {560, 144}, {0, kResetY});
    label(reset->node(), "ResetText", {400, 80}, {45, 0}, 46, {1, 1, 1, 1})->text =
        "Reset progress";
    ui->BtnReset = &reset->node();
    // During play the panel closes up without it: the home button and the privacy link come
    // together as far as the reset's share of the space between them.
    reset->node().addComponent<CollapsibleRow>()->pitch = (kHomeY - kPrivacyY) / 2;

    Button* privacy = button(panel, "BtnPrivacy", "", {460, 144}, {0, kPrivacyY});
    privacy->node().getComponent<Image>()->color = {1, 1, 1, 0}; // only the words show
    TextLabel* link = label(privacy->node(), "PrivacyText", {460, 70}, {0, 6}, 46, kLinkBlue);
    link->text = "Privacy policy";
    child(privacy->node(), "Underline", {320, 5}, {0, -26})
        ->addComponent<Image>("", kLinkBlue)
        ->raycastTarget = false;

    ui->versionText =
        label(panel, "versionText", {600, 60}, {0, -520}, 36, {kNavy.r, kNavy.g, kNavy.b, 0.65f});

    onClick(close, [ui] { ui->OnClose(); });
    onClick(ui->sound->node().getComponent<Button>(), [ui] { ui->OnSound(); });
    onClick(ui->music->node().getComponent<Button>(), [ui] { ui->OnMusic(); });
    onClick(home, [ui] { ui->OnHome(); });
    onClick(reset, [ui] { ui->OnReset(); });
    onClick(privacy, [ui] { ui->OnToU(); });
    return ui;
}

} // namespace glyph

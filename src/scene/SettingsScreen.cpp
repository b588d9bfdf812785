#include "scene/SettingsScreen.h"

#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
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
// From the top: the title, six rows of settings one pitch apart, home, reset, privacy,
// the version line.
constexpr float kTitleY = 800;
constexpr float kFirstRowY = 570;
constexpr float kRowPitch = 160;
constexpr float kHomeY = -405;
constexpr float kResetY = -565;
constexpr float kPrivacyY = -715;
constexpr float kVersionY = -820;
constexpr int kRows = 6;
constexpr Color kDividerColour{kNavy.r, kNavy.g, kNavy.b, 0.15f};

void onClick(Button* button, std::function<void()> fn) {
    button->addListener(std::move(fn));
}

// One row: an icon, the switch's name and the switch itself, whose two looks are a green
// track with the knob on the right ("On") and a grey one with the knob on the left ("Off").
StateSwitcher* switchRow(Node& panel, const char* name, const char* icon, const char* caption,
                         float y, float captionSize = 60) {
    child(panel, (std::string(name) + "Icon").c_str(), {100, 100}, {-310, y})
        ->addComponent<Image>(icon)
        ->raycastTarget = false;
    TextLabel* text = label(panel, (std::string(name) + "Label").c_str(), {300, 140},
                            {kRowLabelX, y}, captionSize, kNavy);
    LocalizedText::set(*text, caption);
    text->horizontal = HAlign::Left;

    Button* button = widgets::button(panel, name, "Settings/SwitchOn", kSwitchSize, {kSwitchX, y});
    Node& n = button->node();
    TextLabel* on = label(n, "OnText", {110, 80}, {-52, 0}, 40, kNavy);
    LocalizedText::set(*on, "On");
    TextLabel* off = label(n, "OffText", {110, 80}, {52, 0}, 40, kNavy);
    LocalizedText::set(*off, "Off");
    auto* track = n.getComponent<Image>();
    auto* looks = n.addComponent<StateSwitcher>();
    looks->addLook().picture(track, "Settings/SwitchOff").show(&off->node());
    looks->addLook().picture(track, "Settings/SwitchOn").show(&on->node());
    looks->setState(1);
    return looks;
}

// The language: its icon and name, and a button with the language shown in its own words;
// each press goes on to the next language.
Button* languageRow(Node& panel, float y) {
    child(panel, "LanguageIcon", {100, 100}, {-310, y})
        ->addComponent<Image>("Settings/IconLanguage")
        ->raycastTarget = false;
    TextLabel* text = label(panel, "LanguageLabel", {260, 90}, {-95, y}, 52, kNavy);
    LocalizedText::set(*text, "Language");
    text->horizontal = HAlign::Left;
    Button* b = button(panel, "BtnLanguage", "Settings/BtnLanguage", {300, 144}, {205, y});
    label(b->node(), "LanguageName", {230, 80}, {-10, 0}, 44, kNavy);
    return b;
}

// The text size: its name and a button showing the size now, which takes the next one.
Button* textSizeRow(Node& panel, float y, TextLabel*& sizeText) {
    child(panel, "BtnTextSizeIcon", {100, 100}, {-310, y})
        ->addComponent<Image>("Settings/IconTextSize")
        ->raycastTarget = false;
    TextLabel* text = label(panel, "BtnTextSizeLabel", {300, 140}, {kRowLabelX, y}, 60, kNavy);
    LocalizedText::set(*text, "Text size");
    text->horizontal = HAlign::Left;
    Button* button =
        widgets::button(panel, "BtnTextSize", "Settings/SizeButton", kSwitchSize, {kSwitchX, y});
    sizeText = label(button->node(), "SizeText", {160, 90}, {-14, 0}, 50, kNavy);
    sizeText->text = "100 %";
    return button;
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

    // Under the title, between the rows, above and below the home button.
    divider(panel, kFirstRowY + kRowPitch * 0.7f);
    for (int i = 0; i < kRows; ++i) {
        divider(panel, kFirstRowY - kRowPitch * (static_cast<float>(i) + 0.5f));
    }
    divider(panel, kHomeY - 80);
    Node* plate = child(panel, "TitlePlate", {520, 130}, {0, kTitleY});
    plate->addComponent<Image>("UI/TitlePlate")->raycastTarget = false;
    TextLabel* title = label(*plate, "TitleText", {460, 100}, {0, 0}, 66, kNavy);
    LocalizedText::set(*title, "Settings");
    title->font = TextFont::Display;

    Button* close = button(panel, "BtnClose", "Settings/BtnClose", {144, 144}, {352, kTitleY});
    const auto rowY = [](int i) { return kFirstRowY - kRowPitch * static_cast<float>(i); };
    ui->sound = switchRow(panel, "BtnSound", "Settings/IconSound", "Sound", rowY(0));
    ui->music = switchRow(panel, "BtnMusic", "Settings/IconMusic", "Music", rowY(1));
    Button* language = languageRow(panel, rowY(2));
    ui->languageText = language->node().findChild("LanguageName")->getComponent<TextLabel>();
    Button* textSize = textSizeRow(panel, rowY(3), ui->textSizeText);
    ui->reducedMotion =
        switchRow(panel, "BtnMotion", "Settings/IconMotion", "Less motion", rowY(4), 50);
    ui->vibration =
        switchRow(panel, "BtnVibration", "Settings/IconVibration", "Vibration", rowY(5));

    Button* home = button(panel, "BtnHome", "Settings/BtnHome", {440, 144}, {0, kHomeY});
    LocalizedText::set(*label(home->node(), "HomeText", {260, 90}, {45, 0}, 58, kNavy), "Home");

    // Red with white words, apart from the friendly blue buttons: it wipes the progress.
    Button* reset = button(panel, "BtnReset", "Settings/BtnReset", {560, 144}, {0, kResetY});
    LocalizedText::set(*label(reset->node(), "ResetText", {400, 80}, {45, 0}, 46, {1, 1, 1, 1}),
                       "Reset progress");
    ui->BtnReset = &reset->node();
    // During play the panel closes up without it: the home button and the privacy link come
    // together as far as the reset's share of the space between them.
    reset->node().addComponent<CollapsibleRow>()->pitch = (kHomeY - kPrivacyY) / 2;

    Button* privacy = button(panel, "BtnPrivacy", "", {460, 144}, {0, kPrivacyY});
    privacy->node().getComponent<Image>()->color = {1, 1, 1, 0}; // only the words show
    TextLabel* link = label(privacy->node(), "PrivacyText", {460, 70}, {0, 6}, 46, kLinkBlue);
    LocalizedText::set(*link, "Privacy policy");
    child(privacy->node(), "Underline", {320, 5}, {0, -26})
        ->addComponent<Image>("", kLinkBlue)
        ->raycastTarget = false;

    ui->versionText = label(panel, "versionText", {600, 60}, {0, kVersionY}, 36,
                            {kNavy.r, kNavy.g, kNavy.b, 0.8f});

    onClick(close, [ui] { ui->OnClose(); });
    onClick(ui->sound->node().getComponent<Button>(), [ui] { ui->OnSound(); });
    onClick(ui->music->node().getComponent<Button>(), [ui] { ui->OnMusic(); });
    onClick(language, [ui] { ui->OnLanguage(); });
    onClick(textSize, [ui] { ui->OnTextSize(); });
    onClick(ui->reducedMotion->node().getComponent<Button>(), [ui] { ui->OnReducedMotion(); });
    onClick(ui->vibration->node().getComponent<Button>(), [ui] { ui->OnVibration(); });
    onClick(home, [ui] { ui->OnHome(); });
    onClick(reset, [ui] { ui->OnReset(); });
    onClick(privacy, [ui] { ui->OnToU(); });
    return ui;
}

} // namespace glyph

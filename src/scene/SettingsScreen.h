#pragma once

#include "platform/core/Vec.h"

namespace glyph {

class Node;
class PauseGameUI;

namespace settingsscreen {
// Where the privacy policy (docs/PRIVACY.md) is published on the maker's site.
inline constexpr const char* kPrivacyPolicyUrl = "https://quorvane.com/privacy-policy";
inline constexpr Vec2 kPanelSize{860, 1760};
inline constexpr Vec2 kSwitchSize{240, 144};
} // namespace settingsscreen

// The settings dialog (`PauseGameUI`, switched off) as the last child of `canvas`: a dim
// backdrop that takes every touch behind it and a panel with the title, the sound and
// music switches (`BtnSound`, `BtnMusic`), the language (`BtnLanguage`, the next language on
// each press), the text size (`BtnTextSize`), the reduced motion and vibration switches
// (`BtnMotion`, `BtnVibration`), `BtnHome`, the progress reset (`BtnReset`),
// `BtnClose`, the privacy link (`BtnPrivacy`) and the version line, its buttons bound to
// the dialog.
PauseGameUI* buildSettingsScreen(Node& canvas);

} // namespace glyph

#pragma once

#include "platform/core/Vec.h"

#include <functional>

namespace glyph {

class Button;
class GameManager;
class Node;

// The gameplay screen's controls and win banner, as a scene would author them, in canvas
// units (origin at its centre, y up). Their places follow the screen (see layoutLevelScreen).
namespace levelscreen {
inline constexpr Vec2 kButtonSize{144, 144};     // 48 dp
inline constexpr Vec2 kTitleSize{520, 150};      // the level's number and name, at most
inline constexpr Vec2 kToggleSize{150, 84};      // the tab on the toolbar's top edge ...
inline constexpr Vec2 kToggleTarget{180, 144};   // ... and the part of it a press takes
inline constexpr float kToggleFoot = 20;         // how far the tab reaches into the toolbar
inline constexpr Vec2 kWinBarSize{40000, 20000}; // covers any window's canvas
inline constexpr Vec2 kWinRibbonSize{860, 206};  // within the narrowest canvas
inline constexpr Vec2 kNextSize{400, 150};
inline constexpr Vec2 kPictureButtonSize{460, 144}; // 48 dp high, as every control
} // namespace levelscreen

struct LayoutArea;

// Where the level's controls stand on a canvas laid out as `a`: each one's rectangle in
// canvas units about the canvas's centre. `restart` is the place kept beside the hint;
// `toggle` is where a press takes the tab (it is put away on a wide canvas).
struct LevelControlPlaces {
    Rect level, setting, title, hint, restart, undo, redo, toggle;
};
LevelControlPlaces levelControlPlaces(const LayoutArea& a);

// The level screen's pressable controls, for wiring.
struct LevelScreen {
    Button* setting = nullptr; // BtnSetting
    Button* hint = nullptr;    // BtnHint
    Button* level = nullptr;   // BtnLevel
    Button* toggle = nullptr;  // BtnShow2Round
    Button* next = nullptr;    // BtnNext
    Button* undo = nullptr;    // BtnUndo
    Button* redo = nullptr;    // BtnRedo
    Button* restart = nullptr; // BtnRestart
    Button* picture = nullptr; // BtnPicture, on the win banner
};

// What each control does when clicked. An empty one makes its control do nothing.
struct LevelControls {
    std::function<void()> onSetting;
    std::function<void()> onHint;
    std::function<void()> onShowLevel;
    // The toolbar toggle: true to show the second row (the toggle shows its up look),
    // false to put the toolbar back.
    std::function<void(bool isUp)> onToggle;
    std::function<void()> onNext;
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    std::function<void()> onRestart;
    // The win banner's "Save picture".
    std::function<void()> onPicture;
};

// Builds the level controls (`GameplayUI`: the level-list and settings buttons in the top
// corners with the level's number and name between them, the toolbar toggle on the
// toolbar's edge, the hint, restart, undo and redo just above the toolbar) and the win banner
// (`Win`, inactive, its two bars open) under `canvas`, which already holds the map scene,
// and hands them to `gm`. The controls are drawn over the toolbar and under the delete
// zone and dragged copies; the banner over everything. On a wide canvas the hint, undo
// and redo stand in the toolbar's band, beside its one row, and the toggle is put away.
// A control named "BtnRestart" under `GameplayUI` gets the place beside the hint.
LevelScreen buildLevelScreen(GameManager& gm, Node& canvas);

// Binds each control's click to its callback, replacing what it did before.
void wireLevelControls(const LevelScreen& screen, LevelControls controls);

} // namespace glyph

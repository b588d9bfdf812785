#pragma once

#include "platform/core/Vec.h"

#include <functional>

namespace glyph {

class Button;
class GameManager;
class Node;

// The gameplay screen's controls and win banner, as a scene would author them, on the
// 1080 × 1920 reference canvas (origin at its centre, y up).
namespace levelscreen {
// Every control stays within this half-width of the centre, so a phone narrower than the
// reference (down to 9 : 19.5) still shows them all.
inline constexpr float kControlsHalfWidth = 430;
inline constexpr Vec2 kButtonSize{130, 130};
inline constexpr float kTopRowY = 840;           // the top row of controls
inline constexpr float kTopRowX = 365;           // its outer buttons, either side
inline constexpr Vec2 kTitleSize{520, 150};      // the level's number and name
inline constexpr Vec2 kToggleSize{150, 84};      // a tab on the toolbar's top edge
inline constexpr Vec2 kToggleAt{350, -630};      // its foot just inside the toolbar
inline constexpr Vec2 kHintAt{365, -503};        // above the tab
inline constexpr Vec2 kUndoAt{-365, -575};       // above the toolbar, redo beside it
inline constexpr float kWinBarOpen = 350;        // the bars' anchored y when open
inline constexpr Vec2 kWinBarSize{40000, 20000}; // covers any window's canvas
inline constexpr Vec2 kNextSize{400, 150};
} // namespace levelscreen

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
};

// Builds the level controls (`GameplayUI`: the settings, hint, level-list, undo, redo and
// restart buttons and the level's number and name along the top, the toolbar toggle on the
// toolbar's edge) and the win banner (`Win`, inactive, its two bars open) under `canvas`, which
// already holds the map scene, and hands them to `gm`. The controls are drawn over the toolbar and
// under the delete zone and dragged copies; the banner over everything.
LevelScreen buildLevelScreen(GameManager& gm, Node& canvas);

// Binds each control's click to its callback, replacing what it did before.
void wireLevelControls(const LevelScreen& screen, LevelControls controls);

} // namespace glyph

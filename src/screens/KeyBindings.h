#pragma once

#include "platform/core/Input.h"

#include <optional>
#include <span>

namespace glyph {

// What the player does with the keyboard.
enum class GameAction {
    PanLeft,
    PanRight,
    PanUp,
    PanDown,
    ZoomIn,
    ZoomOut,
    RestView,
    Undo,
    Redo,
    Back
};

const char* toString(GameAction action);

// One key of an action: the key, pressed with exactly `mods` among the modifiers in
// `checked` (the others may be held or not); `repeats`: the system's repeat while it is
// held is the action again.
struct KeyBinding {
    Key key;
    KeyMods mods;
    KeyMods checked;
    GameAction action;
    bool repeats;
};

// The game's keys, every one of them.
std::span<const KeyBinding> keyBindings();

// The action a key pressed with these modifiers is, if any.
std::optional<GameAction> boundAction(Key key, KeyMods mods);

// One of the action's keys pressed this frame (or repeated, where it repeats).
bool actionPressed(const Input& input, GameAction action);
// One of the action's keys held this frame, with its modifiers as it went down or repeated.
bool actionHeld(const Input& input, GameAction action);

} // namespace glyph

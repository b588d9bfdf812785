/*
 * Maps keys and their modifiers to game actions through one constant table. One query names the
 * action for a given key and modifiers, while two others ask the input whether an action was
 * pressed or is held this frame. They share the same modifier test, so a new key needs only a new
 * row.
 */
#include "screens/KeyBindings.h"

#include <iterator>

namespace glyph {
namespace {

constexpr KeyMods kAll = KeyMods::Ctrl | KeyMods::Shift | KeyMods::Alt | KeyMods::Gui;
// The map's keys take Shift, as '+' is a shifted '=' on many layouts; with Ctrl, Alt or the
// system key they are someone else's shortcut.
constexpr KeyMods kNotShift = KeyMods::Ctrl | KeyMods::Alt | KeyMods::Gui;
// As the checked mask this ignores modifiers altogether; as the required value it wants none of
// the checked ones.
constexpr KeyMods kNone = KeyMods::None;
constexpr KeyMods kCtrl = KeyMods::Ctrl;

// Lookup stops at the first matching row, so rows sharing a key need modifier conditions that
// exclude each other, as the two for Z do.
constexpr KeyBinding kBindings[] = {
    {Key::Left, kNone, kNotShift, GameAction::PanLeft, true},
    {Key::A, kNone, kNotShift, GameAction::PanLeft, true},
    {Key::Right, kNone, kNotShift, GameAction::PanRight, true},
    {Key::D, kNone, kNotShift, GameAction::PanRight, true},
    {Key::Up, kNone, kNotShift, GameAction::PanUp, true},
    {Key::W, kNone, kNotShift, GameAction::PanUp, true},
    {Key::Down, kNone, kNotShift, GameAction::PanDown, true},
    {Key::S, kNone, kNotShift, GameAction::PanDown, true},
    {Key::Plus, kNone, kNotShift, GameAction::ZoomIn, true},
    {Key::Equals, kNone, kNotShift, GameAction::ZoomIn, true},
    {Key::Minus, kNone, kNotShift, GameAction::ZoomOut, true},
    {Key::Digit0, kNone, kNotShift, GameAction::RestView, true},
    // A held Ctrl+Z keeps undoing.
    {Key::Z, kCtrl, kAll, GameAction::Undo, true},
    {Key::Y, kCtrl, kAll, GameAction::Redo, true},
    {Key::Z, kCtrl | KeyMods::Shift, kAll, GameAction::Redo, true},
    // Once per press, whatever is held with it.
    {Key::Escape, kNone, kNone, GameAction::Back, false},
    {Key::Back, kNone, kNone, GameAction::Back, false},
};

bool matches(const KeyBinding& b, KeyMods mods) {
    // Ctrl+Shift+Z keeps both bits under kAll, so it fails the Ctrl row and matches the Ctrl+Shift
    // one. Shift+Equals is masked to nothing by kNotShift and still zooms in.
    return (mods & b.checked) == b.mods;
}

} // namespace

const char* toString(GameAction action) {
    switch (action) {
    case GameAction::PanLeft:
        return "PanLeft";
    case GameAction::PanRight:
        return "PanRight";
    case GameAction::PanUp:
        return "PanUp";
    case GameAction::PanDown:
        return "PanDown";
    case GameAction::ZoomIn:
        return "ZoomIn";
    case GameAction::ZoomOut:
        return "ZoomOut";
    case GameAction::RestView:
        return "RestView";
    case GameAction::Undo:
        return "Undo";
    case GameAction::Redo:
        return "Redo";
    case GameAction::Back:
        return "Back";
    }
    // Reached only by a value outside the enumerators.
    return "Back";
}

std::span<const KeyBinding> keyBindings() {
    // The table has static storage, so the span stays valid.
    return kBindings;
}

std::optional<GameAction> boundAction(Key key, KeyMods mods) {
    for (const KeyBinding& b : kBindings) {
        if (b.key == key && matches(b, mods)) {
            return b.action;
        }
    }
    return std::nullopt;
}

bool actionPressed(const Input& input, GameAction action) {
    for (const KeyBinding& b : kBindings) {
        const bool pressed =
            b.repeats ? input.keyPressedThisFrame(b.key) : input.keyWentDownThisFrame(b.key);
        // Modifiers are asked for per key, so two keys of one action are judged separately.
        if (b.action == action && pressed && matches(b, input.keyMods(b.key))) {
            return true;
        }
    }
    return false;
}

bool actionHeld(const Input& input, GameAction action) {
    for (const KeyBinding& b : kBindings) {
        // The repeats flag plays no part here: a held Escape counts as Back held.
        if (b.action == action && input.keyHeld(b.key) && matches(b, input.keyMods(b.key))) {
            return true;
        }
    }
    return false;
}

} // namespace glyph

// The game's keys: which key with which modifiers is which action, and how a press, a
// repeat and a hold of the engine's keys read as actions.

#include "screens/KeyBindings.h"

#include "platform/core/Input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace glyph::test {
namespace {

constexpr KeyMods kCtrl = KeyMods::Ctrl;
constexpr KeyMods kShift = KeyMods::Shift;
constexpr KeyMods kAlt = KeyMods::Alt;
constexpr KeyMods kGui = KeyMods::Gui;
constexpr KeyMods kNone = KeyMods::None;

std::string nameOf(std::optional<GameAction> a) {
    return a ? toString(*a) : "nothing";
}

// Near misses beside each binding: the map's keys take Shift but not Ctrl, Alt or the system
// key; undo and redo want Ctrl and nothing else but the Shift of Ctrl+Shift+Z; back is back
// whatever is held.
TEST(KeyBindings, AKeyWithItsModifiersIsOneActionOrNone) {
    const struct {
        Key key;
        KeyMods mods;
        std::optional<GameAction> action;
    } cases[] = {
        {Key::Left, kNone, GameAction::PanLeft},
        {Key::A, kNone, GameAction::PanLeft},
        {Key::Right, kNone, GameAction::PanRight},
        {Key::D, kNone, GameAction::PanRight},
        {Key::Up, kNone, GameAction::PanUp},
        {Key::W, kNone, GameAction::PanUp},
        {Key::Down, kNone, GameAction::PanDown},
        {Key::S, kNone, GameAction::PanDown},
        {Key::W, kShift, GameAction::PanUp},
        {Key::W, kCtrl, std::nullopt},
        {Key::Left, kAlt, std::nullopt},
        {Key::D, kGui, std::nullopt},
        {Key::Plus, kNone, GameAction::ZoomIn},
        {Key::Equals, kShift, GameAction::ZoomIn}, // '+' on a US keyboard
        {Key::Equals, kNone, GameAction::ZoomIn},
        {Key::Plus, kCtrl, std::nullopt},
        {Key::Minus, kNone, GameAction::ZoomOut},
        {Key::Minus, kCtrl | kShift, std::nullopt},
        {Key::Digit0, kNone, GameAction::RestView},
        {Key::Digit0, kCtrl, std::nullopt},
        {Key::Digit1, kNone, std::nullopt},
        {Key::Z, kCtrl, GameAction::Undo},
        {Key::Y, kCtrl, GameAction::Redo},
        {Key::Z, kCtrl | kShift, GameAction::Redo},
        {Key::Z, kNone, std::nullopt},
        {Key::Z, kShift, std::nullopt},
        {Key::Y, kCtrl | kShift, std::nullopt},
        {Key::Z, kCtrl | kAlt, std::nullopt},
        {Key::Z, kCtrl | kGui, std::nullopt},
        {Key::Z, kCtrl | kShift | kAlt, std::nullopt},
        {Key::Y, kNone, std::nullopt},
        {Key::Escape, kNone, GameAction::Back},
        {Key::Escape, kCtrl | kShift, GameAction::Back},
        {Key::Back, kNone, GameAction::Back},
        {Key::Space, kNone, std::nullopt},
        {Key::Enter, kNone, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("key " + std::to_string(static_cast<int>(c.key)) + " mods " +
                     std::to_string(static_cast<int>(c.mods)));
        EXPECT_EQ(nameOf(boundAction(c.key, c.mods)), nameOf(c.action));
    }
}

// Each key is bound once, so no key and modifiers are two actions.
TEST(KeyBindings, NoKeyIsBoundTwiceWithTheSameModifiers) {
    const auto table = keyBindings();
    for (std::size_t i = 0; i < table.size(); ++i) {
        for (std::size_t j = i + 1; j < table.size(); ++j) {
            const KeyBinding& a = table[i];
            const KeyBinding& b = table[j];
            const KeyMods both = a.checked & b.checked;
            const bool overlap = a.key == b.key && (a.mods & both) == (b.mods & both);
            EXPECT_FALSE(overlap) << toString(a.action) << " and " << toString(b.action);
        }
    }
}

class KeyActions : public ::testing::Test {
protected:
    Input input;
    void frame() { input.beginFrame(); }
};

// Undo repeats while Ctrl+Z is held; back comes once per press, not with the system's repeat.
TEST_F(KeyActions, RepeatsAreTheActionAgainWhereItRepeats) {
    input.keyDown(Key::Z, kCtrl);
    input.keyDown(Key::Escape);
    frame();
    EXPECT_TRUE(actionPressed(input, GameAction::Undo));
    EXPECT_TRUE(actionPressed(input, GameAction::Back));
    frame();
    EXPECT_FALSE(actionPressed(input, GameAction::Undo));
    EXPECT_FALSE(actionPressed(input, GameAction::Back));
    input.keyRepeat(Key::Z, kCtrl);
    input.keyRepeat(Key::Escape);
    frame();
    EXPECT_TRUE(actionPressed(input, GameAction::Undo));
    EXPECT_FALSE(actionPressed(input, GameAction::Back));
    // The repeat of a Z whose Ctrl is up is no undo.
    input.keyRepeat(Key::Z);
    frame();
    EXPECT_FALSE(actionPressed(input, GameAction::Undo));
}

// A pan key is held with the modifiers it went down (or last repeated) with: pressed under
// Ctrl it pans not, until its repeat comes without; a press not held pans not.
TEST_F(KeyActions, APanIsHeldWithTheModifiersOfItsPress) {
    input.keyDown(Key::A, kCtrl);
    frame();
    EXPECT_FALSE(actionHeld(input, GameAction::PanLeft));
    input.keyRepeat(Key::A);
    frame();
    EXPECT_TRUE(actionHeld(input, GameAction::PanLeft));
    frame();
    EXPECT_TRUE(actionHeld(input, GameAction::PanLeft));
    EXPECT_FALSE(actionPressed(input, GameAction::PanLeft));
    input.keyUp(Key::A);
    frame();
    EXPECT_FALSE(actionHeld(input, GameAction::PanLeft));
    // Two keys of one action: either holds it.
    input.keyDown(Key::Left, kShift);
    input.keyDown(Key::A, kCtrl);
    frame();
    EXPECT_TRUE(actionHeld(input, GameAction::PanLeft));
    EXPECT_FALSE(actionHeld(input, GameAction::PanRight));
}

} // namespace
} // namespace glyph::test

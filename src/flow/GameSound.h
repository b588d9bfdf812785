#pragma once

#include <array>
#include <string_view>

namespace glyph {

class World;

// The game's "play the effect of this name": through the world's audio manager (the sound
// switch, names matched without regard to case, the warning for a missing clip); without
// one the name goes straight to the world's effects output, and nothing plays when there
// is none.
void PlayGameSound(World& world, std::string_view name);

// The win's own flourish, as the machine lights up.
inline constexpr std::string_view kFanfareSound = "Fanfare";

// Every effect the game plays by name.
inline constexpr std::array<std::string_view, 16> kGameSoundNames = {"Object Set Down1",
                                                                     "Object Set Down0",
                                                                     "Error",
                                                                     "BuildingLink",
                                                                     "LinkCut",
                                                                     "BuildingTurn",
                                                                     "0",
                                                                     "1",
                                                                     "2",
                                                                     "3",
                                                                     "4",
                                                                     "5",
                                                                     "6",
                                                                     "7",
                                                                     "ButtonClick",
                                                                     kFanfareSound};

// A building placed, a link made and a level won are also felt, where the device can
// vibrate and the player's settings allow it: one pulse per event, longer and stronger as
// it matters more. Any other name vibrates nothing.
void VibrateForGameSound(World& world, std::string_view name);

// Tells the effects output which clips the game will ask for, so a missing file is
// reported when the game starts.
void ExpectGameSounds(World& world);

} // namespace glyph

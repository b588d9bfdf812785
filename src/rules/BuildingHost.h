#pragma once

#include "platform/tween/InplaceFunction.h"
#include "rules/tables/RuleTables.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// What buildings (and the links and tokens of the map) ask of the game manager that holds
// them. `GameManager` implements it; the rules reach the game's flow only through here.
class BuildingHost {
public:
    // Small enough to keep a sound name inline: a delayed call allocates nothing.
    using DelayedAction = InplaceFunction<void(), 48>;

    // The loaded rule tables.
    virtual const RuleTables& ruleTables() const = 0;
    // Picture names of the letters, indexed by letter ID (`CharIcon`).
    virtual const std::vector<std::string>& letterIcons() const = 0;
    // Asked by a result building each time it finds itself complete.
    virtual void CheckWin() = 0;
    // Plays the effect of this name.
    virtual void playSound(std::string_view name) = 0;
    // Runs `action` once, `seconds` of game time from now. It belongs to the host, not to
    // the building that asked, so it still runs when that building goes back to the pool.
    virtual void delayedCall(float seconds, DelayedAction action) = 0;

protected:
    ~BuildingHost() = default;
};

} // namespace glyph

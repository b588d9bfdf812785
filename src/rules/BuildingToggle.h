#pragma once

#include "rules/BuildingBase.h"
#include "rules/tables/RuleTables.h"

#include <array>
#include <string>

namespace glyph {

// The two basic tables a toggle reads: one while `state` is true, the other while false.
struct ToggleTables {
    BasicTable RuleTables::*whenTrue;
    BasicTable RuleTables::*whenFalse;
};

// A building with two states that turns the incoming letter by the table of its state.
// A click toggles the state; placing it on the map sets it to true. The flip and the
// mirror are toggles that differ only in their tables.
class BuildingToggle : public BuildingBase {
public:
    bool state = false;
    // Looks: entry 0 for state true, 1 for false.
    std::array<std::string, 2> spine_appear_name_s{"appear", "appear_flip"};
    std::array<std::string, 2> spine_idle_name_s{"idle", "idle_flip"};

    void OnUpdateInGoingLine() override;
    // What the building would make of its incoming letter in state `whichState`.
    int outputFor(bool whichState);

protected:
    explicit BuildingToggle(ToggleTables tables) : tables_(tables) {}

    void OnAddBuildingGameplay() override;
    void OnClick() override;

private:
    // Toggles `state`, recomputes and propagates, then plays the new state's looks.
    void toggle();

    ToggleTables tables_;
};

} // namespace glyph

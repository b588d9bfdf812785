#pragma once

#include "platform/core/Component.h"
#include "platform/routine/RoutineHandle.h"
#include "rules/BuildingLink.h"

#include <array>
#include <vector>

namespace glyph {

class Character;
class Line;

// A link from one building's output port to one input port of another, drawn as a chain
// of grid segments (`lines`) with letter tokens (`characters`) running along it. The
// letter on it is always `from`'s current output.
class LineBase : public Component, public BuildingLink {
public:
    BuildingHost* gameManager = nullptr;
    std::vector<Line*> lines;           // the segments, from the output port's cell on
    std::vector<Character*> characters; // the tokens on the link
    int shortSize = 1;                  // exit leg going up, entry leg coming from below
    int longSize = 1;                   // exit leg going down, entry leg coming from above
    RoutineHandle spawnRoutine;         // the running token spawn routine, if any

    void Init(BuildingBase* from, Node* fromPos, BuildingBase* to, Node* toPos,
              BuildingHost* gameManager) override;
    void DrawLine() override;
    void OnRemove() override;
    Node& linkNode() override { return node(); }
    // Its segments and port caps stay and fade out (LinkFader) when it is cut.
    void leaveFading() override;

    // The port pictures drawn again over the buildings (from the pool's "LinkCap"), the
    // output's and the input's; none without a holder over the buildings.
    const std::array<Node*, 2>& caps() const { return caps_; }
    // Touching buildings: the input's cap is drawn this much smaller inside the output's.
    static constexpr float kJoinedInScale = 0.62f;

    // --- letter tokens ---
    // Stops the spawn routine and the tokens, then starts spawning anew.
    void PlayAnim();
    // Stops the spawn routine; every token stops and goes back to the pool.
    void StopAnim();
    // Spawns one token at the first segment, showing `from`'s output now.
    Character* SpawnCharacter();

    // --- routing, one step each (DrawLine runs them in order) ---
    void DrawCase0(int a, int b, int c, int d);
    void DrawCase1(int a, int b, int c, int d);
    void DrawCase2(int a, int b, int c, int d);
    void RotateLine();
    void checkNextLine();
    void checkPreviousLine();

private:
    // Segments into their own cell (and every one of a link whose ports meet) are drawn as
    // nothing; the caps go over the ports.
    void drawEnds(bool joined);
    void giveBackCaps();

    std::array<Node*, 2> caps_{};
};

} // namespace glyph

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec.h"
#include "platform/routine/RoutineHandle.h"
#include "platform/ui/PointerEvents.h"
#include "rules/DropPlan.h"
#include "rules/StageBuilding.h"

#include <span>
#include <string>
#include <vector>

namespace glyph {

class BuildingHost;
class BuildingToken;
class BuildingLink;
class Image;
class Node;
class ParticleEffect;
class SkeletonAnimation;

// A building of the production line: it holds one output letter, worked out from the
// letters on its incoming links by its kind's rule, and pushes every change down its
// outgoing links, depth first.
class BuildingBase : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    BuildingBase();

    // --- the operations the kinds override, in slot order ---

    // Puts the building into a stage; the output becomes `curValue` at the end.
    virtual void OnAdd(BuildingHost* gameManager, StageBuilding buildingStage,
                       BuildingBase* cloneOf, int curValue, int resultIndex, bool isPlayPlaceSound);

protected:
    // The placement step on the map: snap, restart the token routine, appear look.
    virtual void OnAddBuildingGameplay();
    // The appear look.
    virtual void PlaySpineAnim();

public:
    // Start of a press: a map or toolbar building makes the copy that follows the finger.
    virtual void OnPointerDown(const PointerEvent& event);

protected:
    // A short press on a building on the map; nothing by default.
    virtual void OnClick();

public:
    // The click of a short press, as the player makes it: undo and redo replay a flip's.
    void Click() { OnClick(); }
    // Recomputes the output from the incoming links (the kinds do), then propagates: each
    // outgoing link's target recomputes, in list order, its whole downstream chain first.
    // A walk stops at a building that is already recomputing further up the same walk, so
    // a loop of links ends it.
    virtual void OnUpdateInGoingLine();
    // Whether a result building has its target letter; false for the other kinds.
    virtual bool isComplete();
    // Marks a result building complete at once; nothing on the other kinds.
    virtual void Hint();
    // Whether a result building's letter has been delivered: a token carrying its target
    // reached it while it was complete, or a hint completed it. The win waits for this, so
    // the player sees the machine deliver. The other kinds answer isComplete().
    virtual bool isDelivered() { return isComplete(); }
    // A token carrying `letter` reached one of this building's input ports.
    virtual void OnTokenArrived(int /*letter*/) {}

    // --- letters ---
    int outputID() const { return _output; }
    void outputID(int value) { _output = value; }

    // Every input port is linked and so is every building upstream. A building reached
    // again through a loop of links counts as not fed.
    bool isHaveInput();

    // The letters on the incoming links, in link order. Valid until the next call.
    std::span<const int> incomingLetters();

    void playPlaceSound();
    Vec3 SnapToGrid(Vec3 position) const;

    // --- placement and dragging ---

    // End of a press, as the UI reports it (once per press: at the lift, at a second finger,
    // at a finger lost): the release routine runs.
    void OnPointerUp(const PointerEvent& event);
    // On a toolbar drag's copy: moves to the snapped pointer position at once and tests it.
    bool isMovingOk();
    // On a map drag's copy: whether the building it was made from may move to `targetPos`.
    bool isMovingOk(Vec3 targetPos);
    // Makes the dragged copy, from this building's template name `BuildingName`.
    void spawnTempClone(int curValue);
    // Whether this building's rectangle overlaps one of `size` at `pos` (never itself,
    // nor `buildingBase`); touching edges do not overlap.
    bool isOverLap(Vec3 pos, Vec2 size, BuildingBase* buildingBase);
    // Whether the pointer is over the delete zone.
    bool isHitDelete();
    // What releasing the press under way would do now, with nothing changed: the drag
    // shows it every frame and the release carries it out. Kind None without a press.
    DropPlan planDrop();
    // A refused drop: the "Error" sound and a rotation shake.
    void shake();
    // After the building was moved: links redrawn, placing sound, drawing order, appear look.
    void OnMove();
    // Takes the building's links and letter tokens away before it leaves the map.
    void OnRemove();
    // The footprint (the rectangle's size) used for overlap and map-bounds tests.
    Vec2 size() const;

    // --- links ---

    // Links this building's output to a free input port of `to` by the link rules; false
    // for a refusal or a cut (the caller tells the player which).
    bool Link(BuildingBase* to);
    // What Link(to) would do now, with nothing changed.
    LinkPlan planLink(BuildingBase* to);
    // Links to the first free port of `to` (to `port`, when given and free) without the rules
    // and without the sound.
    void AutoLink(BuildingBase* to, Node* port = nullptr);
    // Removes one of this building's outgoing links.
    void Unlink(BuildingLink* lineBase);
    // Removes every outgoing and every incoming link.
    void UnlinkAll();
    // Called by a link being removed, on its target.
    void RemoveInGoLine(BuildingLink* lineBase);
    // The input ports no incoming link occupies, in `Ins` order. Valid until the next call.
    const std::vector<Node*>& validIns();

    // --- output puffs ---

    // Spawns one output puff under `AnimHolder`.
    BuildingToken* SpawnCharacter();
    // Stops the puff routine if it runs and starts it anew.
    void restartPuffs();
    // Stops the puff routine and takes every puff in flight back to the pool.
    void stopPuffs();

    // --- fields ---
    std::vector<Node*> Ins;                // input ports (template), in port order
    Node* Out = nullptr;                   // output port (template), or none
    std::vector<BuildingLink*> inGoLines;  // links ending at an input port, in the order made
    std::vector<BuildingLink*> outGoLines; // links starting at the output port
    BuildingHost* gameManager = nullptr;   // the game manager that holds the rule tables

    std::string BuildingName; // template a press on this toolbar building copies
    Vec2 snapoffset;          // centre's offset from a grid point (template)
    StageBuilding buildingStage = StageBuilding::onUI;
    BuildingBase* cloneOf = nullptr;
    Vec3 basePos;
    bool isTempMoving = false;
    bool isMouseDown = false;
    bool isFirstInit = true;
    std::vector<Image*> InsImage;
    Image* OutImage = nullptr;
    BuildingBase* tempClone = nullptr; // the dragged copy while a press lasts
    Vec3 baseMousePos;                 // on a copy: the pointer (pixels) when it was made
    // On a copy: from the pointer to where the copy began, in its holder's (the map's)
    // units, so it stays as far under the finger when the screen is laid out anew.
    Vec2 grabOffset;
    float mouseDownDuration = 0; // seconds of the current press, up to 0.5

    Node* AnimHolder = nullptr;             // parent of the output puffs (template)
    std::vector<BuildingToken*> characters; // the output puffs in flight
    RoutineHandle puffRoutine;              // the running puff routine, if any

    Node* buildingIcon = nullptr;       // static picture (template)
    SkeletonAnimation* spine = nullptr; // animated picture (template), or none
    ParticleEffect* placeFX = nullptr;  // placement effect (template), or none
    std::string spine_appear_name = "appear";
    std::string spine_idle_name = "idle";

    // Seconds for the ports to scale in with the appear look.
    static constexpr float kPortScaleDuration = 0.5f;

    void handlePointerDown(const PointerEvent& event) override { OnPointerDown(event); }
    void handlePointerUp(const PointerEvent& event) override { OnPointerUp(event); }
    // A drag is a one-finger gesture: a second finger ends it at once.
    bool oneFingerPress() const override { return true; }
    // The per-frame handler: the press timer, the copy easing after the pointer.
    void onUpdate() override;
    // A press under way when the building is switched off ends with no outcome.
    void onDisable() override;

protected:
    int _output = 0;

    // Snaps to the grid and starts the output puffs' routine anew.
    void placeOnGrid();
    // Every port shows its free look: a building entering a stage has no links yet.
    void showFreePorts();
    // Shows the skeleton instead of the icon, or the icon when there is no skeleton;
    // answers whether there is a skeleton.
    bool showSkeleton();
    void scalePortsIn();

private:
    // The release routine: click, delete, move, link or shake, in that order.
    void release();
    // Makes the planned link, or cuts the planned one; true when a link was made.
    bool carryOut(const LinkPlan& plan);
    // The plan of a toolbar copy's drop at `target` (no link: placed or refused).
    DropPlan planPlacing(Vec3 target);

    std::vector<int> letters_;
    std::vector<Node*> validIns_;
    bool inUpdateWalk_ = false;
    bool inInputWalk_ = false;
};

} // namespace glyph

#pragma once

#include "platform/core/Vec.h"
#include "platform/tween/InplaceFunction.h"
#include "platform/ui/Raycast.h"
#include "rules/DropPlan.h"
#include "rules/tables/RuleTables.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class BuildingBase;
class FadeGroup;
class Node;

// What buildings (and the links and tokens of the map) ask of the game manager that holds
// them. `GameManager` is the one implementation; the rules reach the game's flow only
// through here. The fields are the manager's own scene parts and lists, kept here so that
// buildings, links and tokens read them by their names (`gameManager->tempHolder`).
class BuildingHost {
public:
    // Small enough to keep a sound name inline: a delayed call allocates nothing.
    using DelayedAction = InplaceFunction<void(), 48>;

    // --- scene parts of the map (from the scene) ---
    Node* buildingHolder = nullptr;  // parent of the buildings on the map
    Node* tempHolder = nullptr;      // parent of dragged copies; kept on the map's placement
    Node* lineHolder = nullptr;      // parent of every link
    Node* fxHolder = nullptr;        // parent of the connection effects
    Node* linkEndHolder = nullptr;   // over the buildings: the ends of links, cut links fading
    Node* canvas = nullptr;          // the UI root; its scale turns pixels into UI units
    FadeGroup* DeleteZone = nullptr; // the delete zone (tagged "Delete"), faded in on a press
    // Port pictures: entry 0 the free look, entry 1 the linked look.
    std::array<std::string, 2> dotInSprite;
    std::array<std::string, 2> dotOutSprite;

    // --- the map's lists ---
    std::vector<BuildingBase*> buildingGames; // every building on the map
    // The map view's resting scale: the letter labels are sized to read at it.
    float restMapScale = 1;
    // Counts the map's rearrangements (a building placed, moved or sorted in): the letter
    // labels look for their free side again only when it or the count of buildings changes.
    unsigned layoutVersion = 0;

    // The loaded rule tables.
    virtual const RuleTables& ruleTables() const = 0;
    // Picture names of the letters, indexed by letter ID (`CharIcon`).
    virtual const std::vector<std::string>& letterIcons() const = 0;
    // The level being played (the player record's `CurrentLevel`).
    virtual int currentLevel() const = 0;
    // Asked by a result building each time it finds itself complete.
    virtual void CheckWin() = 0;
    // A result building has just received its target letter on its link: the player has
    // made that letter (a hint delivers nothing).
    virtual void LetterDelivered(int /*letter*/) {}
    // Plays the effect of this name.
    virtual void playSound(std::string_view name) = 0;
    // Runs `action` once, `seconds` of game time from now. It belongs to the host, not to
    // the building that asked, so it still runs when that building goes back to the pool.
    virtual void delayedCall(float seconds, DelayedAction action) = 0;

    // --- the object pool ---
    // A copy of the template `itemName` under `par`, keeping its world placement, at
    // local scale 1; nullptr for an unknown template.
    virtual Node* SpawnNode(std::string_view itemName, Node* par) = 0;
    // The component of type T of a new copy (see SpawnNode).
    template <class T> T* SpawnItem(std::string_view itemName, Node* par);
    virtual void DespawnItem(Node* go) = 0;

    // --- placement (on the map) ---
    virtual void AddBuilding(BuildingBase* buildingBase) = 0;
    virtual void RemoveBuilding(BuildingBase* buildingBase) = 0;
    virtual bool isValidPlacePos(Vec3 pos, Vec2 size, BuildingBase* buildingBase, bool isMove) = 0;
    virtual bool isInMap(Vec3 pos, Vec2 size) = 0;
    virtual BuildingBase* ClosestBuildingToPos(Vec3 pos, BuildingBase* buildingBase) = 0;
    // A press on a map or toolbar building began, or ended (once, whatever its outcome):
    // what happens in between is one step of the player's.
    virtual void beginPress() = 0;
    virtual void endPress() = 0;
    // The delete zone's look: shown (at `alpha`) while a press lasts, faded out after.
    virtual void ShowDeleteZone(bool isShow, float alpha, bool isAnim) = 0;
    virtual void SortBuilding() = 0;
    // Every UI element under the pointer, topmost first. Valid until the next call.
    virtual const std::vector<RaycastHit>& Raycast() = 0;
    // Plays the one-shot connection effect `itemName` at port picture `pos`.
    virtual void PlayDotFX(std::string_view itemName, Node* pos) = 0;
    // What letting go of the press under way would do, every frame of it, and kind None
    // once it ends: the map marks the building and port a drop would link to.
    virtual void showDropPlan(const DropPlan& plan) = 0;
    // After a drop: a short caption near it says why it was refused (or why it only moved).
    virtual void showDropCaption(const DropPlan& plan) = 0;

protected:
    ~BuildingHost() = default;
};

} // namespace glyph

#include "platform/core/Node.h"

namespace glyph {

template <class T> T* BuildingHost::SpawnItem(std::string_view itemName, Node* par) {
    Node* node = SpawnNode(itemName, par);
    return node ? node->getComponent<T>() : nullptr;
}

} // namespace glyph

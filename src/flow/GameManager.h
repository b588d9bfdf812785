#pragma once

#include "platform/core/Component.h"
#include "rules/BuildingHost.h"
#include "rules/tables/DataError.h"
#include "rules/tables/RuleTables.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class StateSwitcher;
class TextLabel;

// The game's conductor. So far it holds the rule tables and answers the buildings' win
// check; the level lifecycle, the map view and the tutorial join it later.
//
// The loaded tables are the manager's own fields (`CurveConfig`, ..., `LevelConfig`, the
// level names `levelName` and the number of letters): InitConfig replaces them as one value.
class GameManager : public Component, public RuleTables, public BuildingHost {
public:
    // Picture names of the letters, indexed by letter ID (from the scene).
    std::vector<std::string> CharIcon;

    // Loads the letter list and the seven tables from the world's text resources into a
    // fresh value that replaces the manager's tables. On a defect the load stops there
    // (the failing table keeps the lines before it, the tables after it are empty), the
    // message is logged as an error line and recorded in configError(): the game must not
    // start on broken shipped data.
    void InitConfig();
    // "Config/" + fileName as a basic table, its letters checked against the loaded letter
    // list. A defect is recorded as in InitConfig.
    BasicTable LoadBasicConfig(const std::string& fileName);
    const std::optional<DataError>& configError() const { return configError_; }

    // The win test comes with the level lifecycle; for now the calls are only counted.
    void CheckWin() override;
    int checkWinCalls() const { return checkWinCalls_; }

    // --- scene parts of the map and the toolbar (from the scene) ---
    Node* mapHolder = nullptr;                  // the map: pan and zoom target
    Node* buildingWinHolder = nullptr;          // parent of the result buildings
    Node* tut_building_temp = nullptr;          // parent of the tutorial's guide buildings
    FadeGroup* ItemUI = nullptr;                // the toolbar panel
    Node* BuildingUIContent = nullptr;          // the toolbar's sliding content
    Node* BuildingUIHolder = nullptr;           // the toolbar buildings' parent
    Node* tut_scorll_cover = nullptr;           // covers the toolbar's scrolling in the tutorial
    std::vector<BuildingBase*> buildingUIs;     // the toolbar buildings, in toolbar order
    std::vector<BuildingBase*> buildingResults; // the level's result buildings, left to right

    // --- scene parts of the level screen (from the scene) ---
    Node* Grid = nullptr;                   // the map's grid backdrop; sized when a level stops
    Vec2 BuildingUIContent_basepos;         // the toolbar content's resting anchored position
    StateSwitcher* BtnShow2Round = nullptr; // toolbar toggle: 0 content at rest, 1 moved up
    FadeGroup* GameplayUI = nullptr;        // the level's controls
    Node* Win = nullptr;                    // the win banner
    Node* Win_shadow_top = nullptr;         // its two bars: anchored y 350 / -350 open, 0 closed
    Node* Win_shadow_bottom = nullptr;
    TextLabel* levelNameText = nullptr;   // the level's name, shown with the controls
    TextLabel* levelNumberText = nullptr; // the level's number, counted from 1
    bool isWin = false;                   // the running level has been won

    // The level being played. The player record takes this over; until then the map
    // behaves as on a level past the tutorial.
    int playingLevel = 3;

    const RuleTables& ruleTables() const override { return *this; }
    int currentLevel() const override { return playingLevel; }
    const std::vector<std::string>& letterIcons() const override { return CharIcon; }
    void playSound(std::string_view name) override;
    void delayedCall(float seconds, DelayedAction action) override;

    // --- the object pool ---
    Node* SpawnNode(std::string_view itemName, Node* par) override;
    void DespawnItem(Node* go) override;

    // --- placement ---
    void AddBuilding(BuildingBase* buildingBase) override;
    void RemoveBuilding(BuildingBase* buildingBase) override;
    bool isValidPlacePos(Vec3 pos, Vec2 size, BuildingBase* buildingBase, bool isMove) override;
    bool isInMap(Vec3 pos, Vec2 size) override;
    BuildingBase* ClosestBuildingToPos(Vec3 pos, BuildingBase* buildingBase) override;
    void ShowDeleteZone(bool isShow, float alpha, bool isAnim) override;
    void SortBuilding() override;
    // Drawing order: by y, then by x, ascending; equal positions compare equal.
    static int SortByPos(const BuildingBase* p1, const BuildingBase* p2);
    const std::vector<RaycastHit>& Raycast() override;

    // --- links ---
    void PlayDotFX(std::string_view itemName, Node* pos) override;

    // --- the map view: one finger pans, two fingers zoom, the mouse wheel zooms ---
    // A level is running; no input moves the map while it is false. The level lifecycle
    // takes this over; until then the scene opens straight onto a running map.
    bool isPlaying = false;
    bool isMouse0Down = false;   // a one-finger pan is in progress
    bool isMouse1Down = false;   // a two-finger zoom is in progress
    float mapBaseScale = 1;      // the map's scale when the current zoom began
    float baseTouchDistance = 0; // the fingers' distance in pixels when the zoom began
    // Where the view's resting scale comes from (the player record's `BaseMapScale`);
    // while unset the map rests at scale 1.
    std::function<float()> baseMapScaleSource;
    // Puts the map view back to its resting position and scale.
    void ResetMapPos();

    void onCreate() override;
    void onUpdate() override;

private:
    void reportConfigError(DataError error);

    // --- the map view ---
    static bool isHitGameplayMap(const std::vector<RaycastHit>& r);
    const std::vector<RaycastHit>& raycastAt(Vec2 screenPoint);
    void panMap(Vec2 pixels);
    void pinchMap(float touchDistance);
    void wheelZoomMap(float notches, Vec2 screenPoint);
    // Places both holders, the map's anchored position limited to the pan limits at
    // scale `s`.
    void placeMap(Vec2 anchored, float s);

    std::vector<RaycastHit> hits_;

    std::optional<DataError> configError_;
    int checkWinCalls_ = 0;
};

} // namespace glyph

#pragma once

#include "base/CalendarDate.h"
#include "flow/DropFeedback.h"
#include "flow/GameAnalytics.h"
#include "flow/GameHistory.h"
#include "flow/HistoryController.h"
#include "flow/MachinePicture.h"
#include "flow/MapView.h"
#include "flow/Tutorial.h"
#include "flow/TutorialLessons.h"
#include "flow/WinCelebration.h"
#include "platform/core/Component.h"
#include "rules/BuildingHost.h"
#include "rules/solver/DailyPuzzle.h"
#include "rules/tables/DataError.h"
#include "rules/tables/RuleTables.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class Button;
class Input;
class StateSwitcher;
class TextLabel;

// The game's conductor: it holds the rule tables and the map, starts and stops levels,
// tells a win, and wires the map view, the undo history and the guided levels' tutorial.
//
// The loaded tables (`CurveConfig`, ..., `LevelConfig`, the level names `levelName` and the
// number of letters) are one value the manager holds: InitConfig replaces it whole.
// The win banner's line: "4 buildings · par 3"; without a par, the count alone; in the
// world's language.
std::string winScoreLine(const World& world, int placed, int par);

class GameManager : public Component, public BuildingHost {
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

    // --- the level lifecycle ---
    // Starts the level `CurrentLevel` (the screen manager's `OnStartGame`).
    void StartGameEvent();
    // Starts the level `CurrentLevel` on a cleared map; `isFadeWin` when the win banner
    // opens over it (from NextGame). A level without a table entry logs one error line
    // and does not start.
    void StartGame(bool isFadeWin);
    // Takes every building, guide building, link and token off the map; the view rests.
    void StopGame();
    // The level's result buildings, left to right in target order, centred on x = 0.
    void spawnResultBuilding();
    // The next level (after the last one, level 4) with the win banner opening.
    void NextGame();
    // Asked by a result building that found itself complete or took its target in: wins
    // the level once every result has its letter delivered (arrived, or given by a hint),
    // then runs the win's payoff (see WinCelebration).
    void CheckWin() override;
    // Keeps the letter in the player's book of letters.
    void LetterDelivered(int letter) override;
    int checkWinCalls() const { return checkWinCalls_; }
    // Buildings the player has on the map now: result buildings and the tutorial's own
    // supplies not counted.
    int PlacedBuildings() const;
    // The count at the running level's win (0 before it), and whether it was at or under par
    // without a hint.
    int placedAtWin() const { return placedAtWin_; }
    bool winAtPar() const;
    // The stars of the running level's win, 1 to 3, which the win banner shows; 0 before it.
    // A win in which a hint completed a result earns one and is kept as neither a best nor
    // stars.
    int winStars() const { return starsAtWin_; }
    bool hintedWin() const { return hintedWin_; }
    // Writes the count and par into the banner and shows the star when it was earned.
    void showWinScore();
    // A level's par as the count counts it: the table's fewest buildings less the supplies a
    // guided level's lesson places itself; 0 when the table has none.
    int ParOf(int level) const;
    // --- the daily puzzle ---
    // The day it is for the daily: `fixedDate` (`--date`, set by the scene) when given, else
    // the device's local date.
    std::optional<CalendarDate> fixedDate;
    CalendarDate today() const;
    // Today's puzzle, made by the solver on the first ask of each day; nothing (one info
    // line per day) when the letter set has none.
    const content::DailyPuzzle* todaysDaily();
    // Starts today's puzzle as a level from 3 on is played (undo, hint, stars from its par,
    // the win's banner), outside the level list: its win leaves the record's levels and
    // `CurrentLevel` as they were and counts in the daily's best and streak. Does nothing
    // without a puzzle.
    void StartDaily();
    bool playingDaily() const { return playingDaily_; }
    // What currentLevel() answers while the daily plays: no lesson, no level of the list.
    static constexpr int kDailyLevel = 1000;
    // Start in today's daily after the screen manager's Init (`--daily`). Set by the scene.
    bool startDaily = false;
    // The level name shown over the daily; "{date}" is its date.
    static constexpr const char* kDailyTitle = "Daily {date}";

    // --- the level's controls ---
    void OnHint();      // completes the first incomplete result building (from level 3)
    void OnSetting();   // the in-level settings dialog
    void OnBackKey();   // the back key during play: the in-level settings
    void OnShowLevel(); // stops the level, opens the level list
    // Slides the toolbar content up to its second row (`isUp`) or back to rest (from level 3).
    void OnBtnShowRound2Click(bool isUp);
    // --- undo and redo (from level 3; emptied when a level starts or stops) ---
    // Every press on a map or toolbar building that changes the map is one step: a building
    // placed, moved or removed, a flip or mirror clicked, a link made or cut.
    // Puts the map back as it was before the last step, or after the next step undone. Does
    // nothing (false) while the control is off (see canUndo) or a press is under way. A step
    // that cannot be put back is dropped with one error line, the map untouched.
    bool Undo();
    bool Redo();
    // Whether the controls take a press: a level from 3 on playing, not won, with a step
    // to undo or redo.
    bool canUndo() const;
    bool canRedo() const;
    // The restart control: takes the player's buildings and links off the map, the results
    // staying, as one step (one undo brings the map back). Does nothing (false) while
    // canRestart is false or a press is under way.
    bool OnRestart();
    // A level from 3 on playing, not won, with a building of the player's on the map.
    bool canRestart() const;
    // The running level's steps. Tools may read it; a test may record steps of its own.
    const GameHistory& history() const { return history_.steps(); }
    GameHistory& history() { return history_.steps(); }
    // The map as it is now, in the history's terms.
    MapSnapshot snapshotMap() const;
    Button* BtnUndo = nullptr; // the controls (from the scene), hidden on the tutorials
    Button* BtnRedo = nullptr;
    Button* BtnRestart = nullptr;

    // --- the guided levels' tutorial: started with every level, told each building put on
    // the map ---
    Tutorial& tutorial() { return tutorial_; }
    const Tutorial& tutorial() const { return tutorial_; }

    // Where the analytics events go ("level_start", "level_win"); empty: nowhere.
    AnalyticsLogger analyticsLog;
    // A level picked before the first frame (`--level`): started after the screen manager's
    // Init as if picked in the level list. Set by the scene.
    std::optional<int> startLevel;

    // --- scene parts of the map and the toolbar (from the scene) ---
    Node* mapHolder = nullptr;                  // the map: pan and zoom target
    Node* buildingWinHolder = nullptr;          // parent of the result buildings
    FadeGroup* ItemUI = nullptr;                // the toolbar panel
    Node* BuildingUIContent = nullptr;          // the toolbar's sliding content
    Node* BuildingUIHolder = nullptr;           // the toolbar buildings' parent
    std::vector<BuildingBase*> buildingUIs;     // the toolbar buildings, in toolbar order
    std::vector<BuildingBase*> buildingResults; // the level's result buildings, left to right

    // --- scene parts of the level screen (from the scene) ---
    Node* Grid = nullptr;           // the map's grid backdrop; sized when a level stops
    Vec2 BuildingUIContent_basepos; // the toolbar content's resting anchored position
    // Its anchored position with the second row in view; the resting place itself where
    // the screen's layout has room for all six in one row (set by the layout).
    Vec2 BuildingUIContent_secondRow{0, 0};
    StateSwitcher* BtnShow2Round = nullptr; // toolbar toggle: 0 content at rest, 1 moved up
    FadeGroup* GameplayUI = nullptr;        // the level's controls
    Node* Win = nullptr;                    // the win banner
    Node* Win_shadow_top = nullptr;         // its two bars: anchored y 350 / -350 open, 0 closed
    Node* Win_shadow_bottom = nullptr;
    TextLabel* levelNameText = nullptr;   // the level's name, shown with the controls
    TextLabel* levelNumberText = nullptr; // the level's number, counted from 1
    TextLabel* levelScoreText = nullptr;  // during play, the count and par: "2 buildings · par 5"
    bool isWin = false;                   // the running level has been won
    TextLabel* winScoreText = nullptr;    // the win's count and par: "4 buildings · par 3"
    Node* winParStar = nullptr;           // shown with the banner when the win is at par
    // The banner's stars, left to right, counted in one by one after a win (from the scene):
    // the first winStars() of them.
    std::vector<Node*> winStarNodes;
    // The win's payoff: light, fanfare, bars and stars.
    const WinCelebration& celebration() const { return celebration_; }
    WinCelebration& celebration() { return celebration_; }
    // The banner's picture of the finished machine.
    const MachinePicture& picture() const { return picture_; }
    MachinePicture& picture() { return picture_; }

    // Levels 0 to 2 are the guided tutorials: there buildings cannot be deleted, and the
    // hint and the toolbar toggle do nothing.
    static constexpr int kFirstLevelAfterTutorial = kGuidedLevels;

    const RuleTables& ruleTables() const override { return tables_; }
    // The tables to change in place: tools and tests give a level targets or a par.
    RuleTables& ruleTables() { return tables_; }
    // The player record's `CurrentLevel` (kDailyLevel while the daily plays); 0 without a
    // record.
    int currentLevel() const override;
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
    // A press on a building brackets one step of the history.
    void beginPress() override;
    void endPress() override;
    void ShowDeleteZone(bool isShow, float alpha, bool isAnim) override;
    void SortBuilding() override;
    // Drawing order: by y, then by x, ascending; equal positions compare equal.
    static int SortByPos(const BuildingBase* p1, const BuildingBase* p2);
    const std::vector<RaycastHit>& Raycast() override;

    // --- links ---
    void PlayDotFX(std::string_view itemName, Node* pos) override;
    // --- what a drag shows and a refused drop says (the marks are scene parts) ---
    void showDropPlan(const DropPlan& plan) override { dropFeedback.show(plan); }
    void showDropCaption(const DropPlan& plan) override { dropFeedback.say(plan); }
    DropFeedback dropFeedback;

    // --- the map view: one finger pans, two fingers zoom, the mouse wheel zooms ---
    // A level is running; no input moves the map while it is false.
    bool isPlaying = false;
    // Moves `mapHolder` (and the drag holder with it) while a level plays, outside the
    // first tutorial.
    MapView& view() { return view_; }
    const MapView& view() const { return view_; }
    // Puts the map view back to its resting position and scale: while a level plays, the
    // pose that shows its results and the room its par needs on the screen in use
    // (restPose); otherwise `MapBasePos` at the base scale. The letter labels are sized for
    // the scale it rests at.
    void ResetMapPos();
    // The running level's resting pose on the screen as it is now; nothing without a level
    // or a laid-out canvas.
    std::optional<RestPose> restPose() const;
    // A new screen (a resize, a turned phone, other insets) once its pieces have their new
    // places: the letters are sized for its own resting zoom at once, while the view stays
    // where the player has it.
    void ScreenLaidOut();
    // The view of the finished machine at a win: every building with its letter and every
    // link, as large as fits up to the resting zoom, centred in the part of the screen the
    // banner's closed bars leave open (WinCelebration::openArea); the results first where
    // the whole does not fit at the smallest zoom. Nothing without a machine or that part.
    std::optional<RestPose> winPose() const;
    // The map view now, and the view moved to `pose` (within the zoom clamp and the pan
    // limits, the drag holder with it).
    RestPose mapPose() const { return MapView::pose(viewHolders()); }
    void showMapPose(const RestPose& pose) { MapView::show(viewHolders(), pose); }
    // The part of the canvas (canvas units, origin at its centre) the running level rests
    // in: clear of the toolbar, the level's controls and the help button and centred on the
    // screen's middle, clear of a tutorial's captions; empty without a level.
    Box mapArea() const;
    // Lays the tutorial's captions out for the step now (set by the scene), so that a rest
    // read before their first frame keeps clear of them.
    std::function<void()> arrangeCaptions;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void reportConfigError(DataError error);

    // What the running level's resting view must show, and the scales it may rest at.
    struct RestRoom {
        LevelRoom room;
        float least = 1;
        float most = 1;
    };
    std::optional<RestRoom> restRoom() const;

    // --- the level lifecycle ---
    void logLevelEvent(std::string_view eventName, int level) const;
    void showLevelTitle();
    // Rewrites the count and par shown during play when the count has changed.
    void refreshLevelScore();
    void openWinBanner();
    // The running level's targets: the daily's or the level table's; null when it has none.
    const std::vector<int>* levelTargets() const;
    void recordDailyWin();

    // --- the map view ---
    MapView::Holders viewHolders() const { return {mapHolder, tempHolder, canvas}; }
    // A dialog over the level (one fading out too): no key moves the map or the history.
    bool dialogOpen() const;

    // --- undo and redo ---
    bool historyLevel() const;
    // Undo and redo are one step through the history, back or forward.
    bool canStep(HistoryDirection direction) const;
    bool stepHistory(HistoryDirection direction);
    void refreshHistoryControls();
    void historyKeys(const Input& input);

    std::vector<RaycastHit> hits_;
    MapView view_;
    HistoryController history_{*this};
    Tutorial tutorial_{*this};
    WinCelebration celebration_{*this};
    MachinePicture picture_{*this};

    RuleTables tables_;
    std::optional<DataError> configError_;
    int checkWinCalls_ = 0;
    int placedAtWin_ = 0;
    int starsAtWin_ = 0;
    bool hintedWin_ = false;
    int shownScore_ = -1;         // the count levelScoreText shows; -1: to be written
    int shownScoreLanguage_ = -1; // the texts' generation it was written in
    bool clearing_ = false;       // StopGame is taking the map apart
    bool playingDaily_ = false;
    std::optional<content::DailyPuzzle> daily_; // the latest made
    std::optional<CalendarDate> noDailyOn_;     // a day found without a puzzle
};

} // namespace glyph

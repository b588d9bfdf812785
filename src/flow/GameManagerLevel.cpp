/*
 * Runs a level from start to win and on to the next one. StartGame clears the old map through
 * StopGame, spawns one result building per target, sets up the tutorial and title, and only then
 * marks play as on. CheckWin ends the level once every result is delivered: it freezes the count,
 * the hint flag and the stars, then saves and shows them. NextGame moves the record on and starts
 * again with the win banner opening. The daily shares this path, with playingDaily_ choosing its
 * targets, par and title in place of the record's level.
 */
#include "flow/GameManager.h"
#include "flow/NodeMotion.h"

#include "flow/ResultRow.h"

#include <algorithm>

#include "map/LinkFader.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/services/Translator.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/StateSwitcher.h"
#include "platform/ui/TextLabel.h"
#include "player/StarRecord.h"
#include "player/Texts.h"
#include "player/UserModel.h"
#include "rules/BuildingBase.h"
#include "rules/BuildingResult.h"
#include "rules/GameplayConfig.h"
#include "rules/tables/Config.h"
#include "screens/UIManager.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace glyph {

namespace {

// After the last level play goes on here, past the tutorials and the first page.
constexpr int kLevelAfterLast = 4;

constexpr float kControlsFadeIn = 0.3f;
constexpr float kToolbarSlide = 0.3f;

void setAlpha(FadeGroup* g, float a) {
    if (g) {
        g->setAlpha(a);
    }
}

} // namespace

using namespace motion;

// Levels count from 0, and a missing model plays as level 0. While the daily is on, kDailyLevel
// stands in, so the record's CurrentLevel is left untouched.
int GameManager::currentLevel() const {
    if (playingDaily_) {
        return kDailyLevel;
    }
    const UserModel* model = UserModel::instanceIn(world());
    return model ? model->userData.CurrentLevel : 0;
}

// The handlers are added before the start options are looked at, because startLevel starts its
// level by firing OnStartGame, which has to reach StartGameEvent. When both options are set and a
// model exists, startLevel wins over startDaily.
void GameManager::onStart() {
    UIManager* ui = UIManager::instanceIn(world());
    if (!ui) {
        return;
    }
    ui->OnStartGame.add<&GameManager::StartGameEvent>(this);
    ui->OnEndGame.add<&GameManager::StopGame>(this);
    ui->OnBackInPlay.add<&GameManager::OnBackKey>(this);
    ui->Init(this);
    if (UserModel* model = UserModel::instanceIn(world()); startLevel && model) {
        // As the level list picks one: whatever screen is open goes, the level starts.
        ui->currentUI = nullptr;
        ui->HideHomeUI();
        model->userData.CurrentLevel = *startLevel;
        ui->OnStartGame.fire();
    } else if (startDaily) {
        ui->currentUI = nullptr;
        ui->HideHomeUI();
        StartDaily();
    }
}

void GameManager::onDestroy() {
    if (UIManager* ui = UIManager::instanceIn(world())) {
        ui->OnStartGame.remove<&GameManager::StartGameEvent>(this);
        ui->OnEndGame.remove<&GameManager::StopGame>(this);
        ui->OnBackInPlay.remove<&GameManager::OnBackKey>(this);
    }
}

void GameManager::StartGameEvent() {
    // A start from the event is always a level of the record, so a daily still under way is
    // dropped first.
    playingDaily_ = false;
    StartGame(false);
}

void GameManager::StartGame(bool isFadeWin) {
    // StopGame clears playingDaily_, so the flag is kept here and put back after it. Without that,
    // a daily would start with the targets of the record's level.
    const bool daily = playingDaily_;
    StopGame();
    playingDaily_ = daily;
    const int level = currentLevel();
    // Checked after the stop: a level without targets leaves an empty map and isPlaying false.
    if (!levelTargets()) {
        if (!daily) {
            world().log().error("Level " + std::to_string(level) +
                                " has no entry in the level table; it does not start");
        }
        playingDaily_ = false;
        return;
    }
    if (!daily) {
        logLevelEvent("level_start", level);
    }
    // Before the title, whose score line counts the buildings that are not results.
    spawnResultBuilding();
    tutorial_.SetupTutorial();
    showLevelTitle();
    ResetMapPos(); // now that the level's room is known
    // An earlier win's payoff, fades and bars must not move anything of this level.
    celebration_.stop();
    picture_.clear();
    for (FadeGroup* g : {ItemUI, GameplayUI}) {
        killTweens(world(), g);
    }
    if (isFadeWin) {
        openWinBanner();
    } else {
        setAlpha(ItemUI, 1);
        setAlpha(GameplayUI, 1);
        const WinBarPlaces at = celebration_.barPlaces();
        if (Win_shadow_top) {
            Win_shadow_top->setAnchoredPosition({0, at.topOpen});
        }
        if (Win_shadow_bottom) {
            Win_shadow_bottom->setAnchoredPosition({0, at.bottomOpen});
        }
        show(Win, false);
    }
    isPlaying = true;
    isWin = false;
    // Comes last because the buttons' states read isPlaying and isWin.
    refreshHistoryControls();
}

// Slides the two bars to their open places, then hides the banner and fades the controls in. The
// ending hangs on the bottom bar's tween; with no bottom bar it runs at once, so the controls
// still come back.
void GameManager::openWinBanner() {
    World& w = world();
    const WinBarPlaces at = celebration_.barPlaces();
    constexpr float kBarOpenTime = WinCelebration::kBarOpenTime;
    if (Win_shadow_top) {
        anchoredYTo(w, *Win_shadow_top, at.topOpen, kBarOpenTime).ease(Ease::InCubic);
    }
    auto opened = [this] {
        show(Win, false);
        for (FadeGroup* g : {ItemUI, GameplayUI}) {
            if (g) {
                fadeTo(world(), *g, 1, kControlsFadeIn);
            }
        }
    };
    if (Win_shadow_bottom) {
        anchoredYTo(w, *Win_shadow_bottom, at.bottomOpen, kBarOpenTime)
            .ease(Ease::InCubic)
            .onComplete(opened);
    } else {
        opened();
    }
}

// Brings the map and the per-level state back to empty, and is run before each start as well as on
// leaving. It also ends the daily, so a caller that wants to go on with the daily has to keep
// playingDaily_ itself, as StartGame does.
void GameManager::StopGame() {
    celebration_.stop();
    picture_.clear();
    view_.endPan();
    dropFeedback.clear();
    if (LinkFader* fading = linkEndHolder ? linkEndHolder->getComponent<LinkFader>() : nullptr) {
        fading->finishAll();
    }
    clearing_ = true; // links going away make no win
    // The result buildings are in this list too, so they go back to the pool here; buildingResults
    // below only drops its pointers.
    for (std::size_t i = 0; i < buildingGames.size(); ++i) {
        if (BuildingBase* b = buildingGames[i]) {
            b->OnRemove();
            DespawnItem(&b->node());
        }
    }
    buildingGames.clear();
    tutorial_.clearGuides();
    clearing_ = false;
    buildingResults.clear();
    placedAtWin_ = 0;
    starsAtWin_ = 0;
    hintedWin_ = false;
    ResetMapPos();
    if (Grid) {
        // Twice the half-size plus one unit on each side: a MaxSize of {100, 100} gives {202,
        // 202}.
        Grid->size = (GameplayConfig::MaxSize + Vec2{1, 1}) * 2.0f;
    }
    isPlaying = false;
    playingDaily_ = false;
    // After the buildings are gone, so no step from the old map can be undone on the next one.
    history_.clear();
    refreshHistoryControls();
}

// Each result goes into buildingGames and buildingResults alike: the first makes it part of the
// map, for overlap checks and clearing, the second is what CheckWin, OnHint and the placed count
// look at.
void GameManager::spawnResultBuilding() {
    const std::vector<int>* targets = levelTargets();
    if (!targets) {
        return;
    }
    const std::size_t n = targets->size();
    for (std::size_t i = 0; i < n; ++i) {
        auto* b = SpawnItem<BuildingBase>("BuildingResult", buildingWinHolder);
        if (!b) {
            // The row is still laid out for n places, so a failed spawn leaves a gap and the
            // others keep their spots.
            continue; // the pool has logged the unknown template
        }
        buildingGames.push_back(b);
        buildingResults.push_back(b);
        const Vec2 at = resultPosition(static_cast<int>(i), static_cast<int>(n));
        b->node().setLocalPosition({at.x, at.y, 0});
        b->OnAdd(this, StageBuilding::gameplay, nullptr, (*targets)[i], static_cast<int>(i), false);
    }
}

void GameManager::NextGame() {
    if (playingDaily_) {
        // The daily has no next level: back to the home screen it was opened from.
        StopGame();
        if (UIManager* ui = UIManager::instanceIn(world())) {
            ui->ShowHomeUI();
        }
        return;
    }
    if (UserModel* model = UserModel::instanceIn(world())) {
        int& level = model->userData.CurrentLevel;
        // With a totalLevel of 50, level 48 leads to 49, and 49 leads to kLevelAfterLast, since 50
        // is not below 50.
        level = level + 1 < Config::totalLevel ? level + 1 : kLevelAfterLast;
    }
    StartGame(true);
}

// Cheap to call at any time: it does nothing until all results are delivered, and isWin lets the
// rest run once per level.
void GameManager::CheckWin() {
    ++checkWinCalls_;
    // An empty result list has to be refused here, because the loop below would find nothing
    // missing and call it a win. A map being cleared or restored is passing through states the
    // player did not make.
    if (isWin || clearing_ || history_.restoring() || buildingResults.empty()) {
        return;
    }
    for (BuildingBase* r : buildingResults) {
        if (!r || !r->isDelivered()) {
            return; // a letter still on its way: the player sees it arrive first
        }
    }
    // Set before showWinScore, since winAtPar gives false until isWin is true.
    isWin = true;
    const int level = currentLevel();
    if (level <= 2) {
        tutorial_.ResetTutorial();
    }
    if (level == 0) {
        setAlpha(GameplayUI, 0);
    }
    // The help goes with the level's controls, or it would stand on the banner's ribbon; the
    // next level shows it again.
    if (tutorial_.BtnHelp) {
        tutorial_.BtnHelp->setActive(false);
    }
    UserModel* model = UserModel::instanceIn(world());
    if (model) {
        model->userData.isFirstPlay = false;
    }
    if (!playingDaily_) {
        logLevelEvent("level_win", level);
    }
    // Frozen now, so the banner and the record use the count at the moment of the win.
    placedAtWin_ = PlacedBuildings();
    // One hinted result marks the whole win as hinted. The list holds base pointers, hence the
    // cast to reach isHint.
    hintedWin_ = std::any_of(buildingResults.begin(), buildingResults.end(), [](BuildingBase* r) {
        const auto* result = dynamic_cast<const BuildingResult*>(r);
        return result && result->isHint;
    });
    // A hinted win gets one star, however few buildings were placed.
    starsAtWin_ = hintedWin_ ? 1 : starsFor(placedAtWin_, ParOf(level));
    if (playingDaily_) {
        recordDailyWin();
    } else if (model && level >= 0 && level < Config::totalLevel) {
        model->userData.updateComplete(level);
        // With a hint the level still counts as complete, but neither the best count nor the stars
        // are recorded.
        if (!hintedWin_) {
            model->RecordBest(level, placedAtWin_);
            model->RecordStars(level, starsAtWin_);
        }
        model->SaveData(); // a game killed right after a win keeps it
    }
    showWinScore();
    picture_.clear();
    celebration_.start();
    refreshHistoryControls();
}

void GameManager::LetterDelivered(int letter) {
    // Saved with the record: at the win that usually follows, a pause or the quit.
    if (UserModel* model = UserModel::instanceIn(world())) {
        model->RecordLetter(letter);
    }
}

// The line for 5 placed and a par of 4 is "5 buildings · par 4" before translation. A par of 0 or
// less means there is none, and the count stands alone.
std::string winScoreLine(const World& world, int placed, int par) {
    const std::string count = countText(world, "{n} building", "{n} buildings", placed);
    if (par <= 0) {
        return count;
    }
    return fillIn(text(world, "{count} \u00b7 par {par}"),
                  {{"count", count}, {"par", std::to_string(par)}});
}

void GameManager::showWinScore() {
    if (winScoreText) {
        winScoreText->text = winScoreLine(world(), placedAtWin_, ParOf(currentLevel()));
    }
    const bool atPar = winAtPar();
    if (winScoreText) {
        // With the star, the line ends where the star begins, so the two read as one.
        winScoreText->horizontal = atPar ? HAlign::Right : HAlign::Center;
    }
    show(winParStar, atPar);
}

// Counts what the player put down: with 6 buildings on the map, 2 of them results and 1 a supply
// of the lesson's own, the answer is 3.
int GameManager::PlacedBuildings() const {
    int n = 0;
    for (const BuildingBase* b : buildingGames) {
        if (b &&
            std::find(buildingResults.begin(), buildingResults.end(), b) == buildingResults.end() &&
            !tutorial_.isOwnSupply(b)) {
            ++n;
        }
    }
    return n;
}

// Gives 0 when there is no par, which winScoreLine and winAtPar both read that way. A par taken
// from the table is never below 1.
int GameManager::ParOf(int level) const {
    if (level == kDailyLevel) {
        return playingDaily_ && daily_ ? daily_->par : 0;
    }
    const std::vector<int>& par = tables_.par;
    if (level < 0 || static_cast<std::size_t>(level) >= par.size()) {
        return 0;
    }
    // The count leaves out the supplies a lesson places, so its par does too.
    const TutorialLesson* lesson = tutorialLesson(level);
    const int placedByLesson = lesson ? static_cast<int>(lesson->supplies.size()) : 0;
    // A table par of 5 on a level whose lesson places 2 supplies becomes 3.
    return std::max(par[static_cast<std::size_t>(level)] - placedByLesson, 1);
}

// With a par of 4, an unhinted win on 4 buildings earns the star and one on 5 does not.
bool GameManager::winAtPar() const {
    const int p = ParOf(currentLevel());
    return isWin && !hintedWin_ && p > 0 && placedAtWin_ <= p;
}

// Rewrites the label only when the count or the language has changed, so repeated calls build no
// text. Without a translator the language stays -1.
void GameManager::refreshLevelScore() {
    const int placed = PlacedBuildings();
    const Translator* texts = world().services().translator;
    const int language = texts ? texts->generation() : -1;
    if (!levelScoreText || (placed == shownScore_ && language == shownScoreLanguage_)) {
        return;
    }
    shownScore_ = placed;
    shownScoreLanguage_ = language;
    levelScoreText->text = winScoreLine(world(), placed, ParOf(currentLevel()));
}

// One call helps with one result only: the first in the row that is not complete yet.
void GameManager::OnHint() {
    if (currentLevel() < kFirstLevelAfterTutorial) {
        return;
    }
    for (BuildingBase* r : buildingResults) {
        if (r && !r->isComplete()) {
            r->Hint();
            return;
        }
    }
}

void GameManager::OnSetting() {
    if (UIManager* ui = UIManager::instanceIn(world())) {
        ui->ShowPauseGameUI(true);
    }
}

void GameManager::OnBackKey() {
    // Over a level, as the settings control would; not over the tutorial's help, which is
    // open without having the key.
    if (isPlaying && !dialogOpen()) {
        OnSetting();
    }
}

void GameManager::OnShowLevel() {
    StopGame(); // the daily too: the list's levels are the record's
    if (UIManager* ui = UIManager::instanceIn(world())) {
        ui->ShowLvUI();
    }
}

void GameManager::OnBtnShowRound2Click(bool isUp) {
    if (currentLevel() < kFirstLevelAfterTutorial || !BuildingUIContent) {
        return;
    }
    // Ends a slide still running, so that two tweens do not pull the content to different rows.
    killTweens(world(), BuildingUIContent);
    world()
        .tweens()
        .anchoredPosition(*BuildingUIContent,
                          isUp ? BuildingUIContent_secondRow : BuildingUIContent_basepos,
                          kToolbarSlide)
        .forShow();
    if (BtnShow2Round) {
        BtnShow2Round->setState(isUp ? 1 : 0);
    }
}

void GameManager::showLevelTitle() {
    const int level = currentLevel();
    if (playingDaily_ && daily_) {
        // No number: the daily is no level of the list.
        if (levelNameText) {
            levelNameText->text =
                fillIn(text(world(), kDailyTitle), {{"date", daily_->date.text()}});
        }
        if (levelNumberText) {
            levelNumberText->text.clear();
        }
    } else if (levelNameText && level >= 0 &&
               static_cast<std::size_t>(level) < tables_.levelName.size()) {
        LocalizedText::set(*levelNameText, tables_.levelName[static_cast<std::size_t>(level)],
                           levelTextContext(level));
    }
    if (levelNumberText && !playingDaily_) {
        levelNumberText->text = std::to_string(level + 1);
    }
    // No count is negative, so this makes the refresh below write the line even if the new level
    // starts with the same count as the last.
    shownScore_ = -1;
    refreshLevelScore();
}

void GameManager::logLevelEvent(std::string_view eventName, int level) const {
    if (!analyticsLog) {
        return;
    }
    const std::string value = std::to_string(level); // short: no heap
    // These are views into value and the literal, good only while this call runs, so a handler
    // that keeps them has to copy the text.
    const std::string_view eventMess[] = {"level", value};
    analyticsLog(eventName, eventMess);
}

} // namespace glyph

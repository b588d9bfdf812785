/*
 * Chooses the puzzle of the day, starts play on it and records a win. The date comes from a fixed
 * date or the device clock, a solver run over the loaded tables makes the puzzle, and daily_ holds
 * the result so that later calls on the same day reuse it. playingDaily_ switches levelTargets
 * between the daily's targets and the level table, so it has to be set before StartGame asks for
 * them.
 */
#include "flow/GameManager.h"

#include "base/WorkClock.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "player/UserModel.h"
#include "rules/solver/Solver.h"

#include <string>

namespace glyph {

namespace {

// Joins the ids for the log line: {3, 12} gives "3,12", and an empty list gives empty text.
std::string targetList(const std::vector<int>& targets) {
    std::string out;
    for (int t : targets) {
        out += (out.empty() ? "" : ",") + std::to_string(t);
    }
    return out;
}

} // namespace

// fixedDate is returned as it is, without the clamp that the device's date goes through. With no
// device the first day is played.
CalendarDate GameManager::today() const {
    if (fixedDate) {
        return *fixedDate;
    }
    const Device* device = world().services().device;
    if (!device) {
        return kFirstDailyDate;
    }
    const LocalDateTime now = device->localNow();
    const CalendarDate date{now.year, now.month, now.day};
    // A clock outside the daily's calendar plays its nearest day.
    return date < kFirstDailyDate ? kFirstDailyDate : date > kLastDailyDate ? kLastDailyDate : date;
}

// The result points into daily_, so making another day's puzzle replaces what an earlier pointer
// saw. Null means there is nothing to play.
const content::DailyPuzzle* GameManager::todaysDaily() {
    const CalendarDate day = today();
    if (playingDaily_ || (daily_ && daily_->date == day)) {
        return daily_ ? &*daily_ : nullptr; // the one being played stays until it stops
    }
    if (noDailyOn_ == day || tables_.letterCount <= 1) {
        return nullptr;
    }
    // The par comes from the solver on these very tables, as the level list's comes from its
    // table.
    const content::Solver solver(tables_, content::shippedToolbar());
    content::DailyOutcome made = content::makeDailyPuzzle(solver, tables_.letterCount, day, workMs);
    if (!made.puzzle) {
        // Remembers the failed day, so asking again that day does not run the solver again.
        noDailyOn_ = day;
        world().log().info("Daily " + day.text() + ": no puzzle (" + made.why + ")");
        return nullptr;
    }
    daily_ = std::move(made.puzzle);
    world().log().info("Daily " + day.text() + ": targets " + targetList(daily_->targets) +
                       ", par " + std::to_string(daily_->par) + " (naive " +
                       std::to_string(daily_->naive) + ")");
    return &*daily_;
}

const std::vector<int>* GameManager::levelTargets() const {
    if (playingDaily_) {
        return daily_ ? &daily_->targets : nullptr;
    }
    return tables_.LevelConfig.find(currentLevel());
}

void GameManager::StartDaily() {
    const content::DailyPuzzle* daily = todaysDaily();
    if (!daily) {
        return;
    }
    // Set before StartGame, which carries the flag across its own StopGame.
    playingDaily_ = true;
    if (analyticsLog) {
        // eventMess only views this text, so the string has to outlive the call below.
        const std::string date = daily->date.text();
        const std::string_view eventMess[] = {"date", date};
        analyticsLog("daily_start", eventMess);
    }
    StartGame(false);
}

void GameManager::recordDailyWin() {
    if (analyticsLog) {
        const std::string date = daily_->date.text();
        const std::string_view eventMess[] = {"date", date};
        analyticsLog("daily_win", eventMess);
    }
    UserModel* model = UserModel::instanceIn(world());
    if (!model || !daily_) {
        return;
    }
    model->dailyStreak.record(daily_->date);
    // A hinted win still counts for the streak but sets no best.
    if (!hintedWin_) {
        model->dailyBest.record(daily_->date, placedAtWin_);
    }
    model->SaveData();
}

} // namespace glyph

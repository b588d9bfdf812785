/*
 * Turns the live game state into JSON sections for the headless dump. registerLevelHooks ties each
 * section name to a callback, and the callbacks build their values when they run, so a dump shows
 * the state of that moment. The level, daily, history and win sections read the GameManager; the
 * stored player record comes through UserModel::Instance, and a null record gives empty objects or
 * zeros.
 */
#include "scene/LevelDump.h"

#include "flow/GameManager.h"
#include "platform/headless/HeadlessHooks.h"
#include "platform/ui/TextLabel.h"
#include "player/UserModel.h"

#include <algorithm>
#include <iterator>

namespace glyph {

nlohmann::json levelDump(const GameManager& gm) {
    nlohmann::json results = nlohmann::json::array();
    for (const BuildingBase* r : gm.buildingResults) {
        const auto it = std::find(gm.buildingGames.begin(), gm.buildingGames.end(), r);
        // Pointer identity decides the index: a result that is the second entry of buildingGames
        // gives 1, and one not found there gives null, so the array keeps one entry per result, in
        // order.
        results.push_back(it == gm.buildingGames.end()
                              ? nlohmann::json(nullptr)
                              : nlohmann::json(std::distance(gm.buildingGames.begin(), it)));
    }
    // The daily leaves the record's level where it is: `current` stays that level.
    const UserModel* model = UserModel::Instance;
    const int current =
        gm.playingDaily() ? (model ? model->userData.CurrentLevel : 0) : gm.currentLevel();
    // The par is asked for gm.currentLevel(), not for `current`, which comes from the record
    // during the daily.
    return {{"current", current},
            {"playing", gm.isPlaying},
            {"won", gm.isWin},
            {"tutorialStep", gm.tutorial().TutorialStep},
            {"results", std::move(results)},
            {"par", gm.ParOf(gm.currentLevel())},
            {"placed", gm.PlacedBuildings()},
            {"stars", gm.winStars()},
            {"hinted", gm.hintedWin()}};
}

nlohmann::json bestDump() {
    // Starting from object() makes an empty record print as {} rather than null. Keys are strings,
    // so they sort as text: "10" comes before "2".
    nlohmann::json out = nlohmann::json::object();
    if (const UserModel* model = UserModel::Instance) {
        for (const auto& [level, count] : model->best) {
            out[std::to_string(level)] = count;
        }
    }
    return out;
}

nlohmann::json starsDump() {
    nlohmann::json out = nlohmann::json::object();
    if (const UserModel* model = UserModel::Instance) {
        for (const auto& [level, stars] : model->stars.stars) {
            out[std::to_string(level)] = stars;
        }
    }
    return out;
}

nlohmann::json winDump(const GameManager& gm) {
    using nlohmann::json;
    const std::optional<PictureSaved>& saved = gm.picture().last();
    const TextLabel* line = gm.picture().scene().bannerLine;
    // No save yet gives null for both picture and pictureError; after a save exactly one of them
    // is filled, chosen by `ok`.
    return {{"picture", saved && saved->ok ? json(saved->where) : json(nullptr)},
            {"download", saved && saved->ok && saved->download},
            {"pictureError", saved && !saved->ok ? json(saved->error) : json(nullptr)},
            {"pictureLine", line ? json(line->text) : json(nullptr)}};
}

nlohmann::json dailyDump(GameManager& gm) {
    const content::DailyPuzzle* daily = gm.todaysDaily();
    // One day serves the date, best, streak and won lookups, so they agree even without a puzzle.
    const CalendarDate day = daily ? daily->date : gm.today();
    const UserModel* model = UserModel::Instance;
    return {{"date", day.text()},
            {"targets", daily ? nlohmann::json(daily->targets) : nlohmann::json::array()},
            {"par", daily ? daily->par : 0},
            {"best", model ? model->dailyBest.on(day) : 0},
            {"streak", model ? model->dailyStreak.on(day) : 0},
            {"won", model && model->dailyStreak.won(day)},
            {"playing", gm.playingDaily()}};
}

// The callbacks hold `gm` by reference, so it must outlive their last run.
void registerLevelHooks(HeadlessHooks& hooks, GameManager& gm) {
    hooks.dump.add("level", [&gm](nlohmann::json& out) { out = levelDump(gm); });
    hooks.dump.add("best", [](nlohmann::json& out) { out = bestDump(); });
    hooks.dump.add("stars", [](nlohmann::json& out) { out = starsDump(); });
    hooks.dump.add("daily", [&gm](nlohmann::json& out) { out = dailyDump(gm); });
    hooks.dump.add("history", [&gm](nlohmann::json& out) {
        out = {{"undo", gm.history().undoCount()}, {"redo", gm.history().redoCount()}};
    });
    hooks.dump.add("win", [&gm](nlohmann::json& out) { out = winDump(gm); });
}

} // namespace glyph

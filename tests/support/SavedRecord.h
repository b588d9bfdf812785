#pragma once

// A player record written into a data folder's store before the game starts, as an
// earlier run would have left it, and read back after a run.

#include "platform/core/Log.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/SqliteStore.h"
#include "player/UserData.h"

#include <filesystem>
#include <initializer_list>
#include <string>

namespace glyph::test {

// A returning player's record (not the first play) with `won` won and `currentLevel` next.
inline bool writeSavedRecord(const std::filesystem::path& dataDir, std::initializer_list<int> won,
                             int currentLevel) {
    std::filesystem::create_directories(dataDir);
    Log log;
    log.setSink(nullptr);
    auto store = SqliteStore::open((dataDir / HeadlessBackend::kStoreFileName).string(), log);
    UserData record;
    record.Init();
    for (int level : won) {
        record.updateComplete(level);
    }
    record.isFirstPlay = false;
    record.CurrentLevel = currentLevel;
    store->setString("UserData", userDataText(record));
    return store->save();
}

// The record's text as the data folder's store holds it after a run; `fallback` when none.
inline std::string readSavedRecord(const std::filesystem::path& dataDir,
                                   const std::string& fallback = "") {
    Log log;
    log.setSink(nullptr);
    auto store = SqliteStore::open((dataDir / HeadlessBackend::kStoreFileName).string(), log);
    return store->getString("UserData", fallback);
}

} // namespace glyph::test

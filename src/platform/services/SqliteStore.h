#pragma once

#include "platform/services/KeyValueStore.h"

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace glyph {

class Log;

// The key-value store in one SQLite file: table kv(key TEXT PRIMARY KEY, value TEXT).
//
// Changes go into an open transaction that save() commits; closing the store (its
// destructor) saves too, so only a crash loses unsaved changes. A file that cannot be
// opened or is damaged is left untouched: one error line naming it goes to the log and
// the store carries on, empty, in memory for the rest of the run. A write-protected file
// is read into memory (one error line too) and the run's changes stay there.
class SqliteStore : public KeyValueStore {
public:
    // `path` is a file, or ":memory:" for a store that lives only as long as this object.
    static std::unique_ptr<SqliteStore> open(const std::string& path, Log& log);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    bool save() override;
    std::vector<std::string> keys() const override;

    // The file asked for at open().
    const std::string& path() const { return path_; }
    // True when the file could not be used (or not written) and the store lives in memory.
    bool fellBack() const { return fellBack_; }

private:
    struct Statements;
    SqliteStore(std::string path, Log& log);
    bool connect(const std::string& target, std::string& why);
    void disconnect();
    void begin();
    bool exec(const char* sql);
    void reportFailure(const char* what) const;

    std::string path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;
    bool inTransaction_ = false;
    bool fellBack_ = false;
};

} // namespace glyph

#pragma once

#include "platform/services/KeyValueStore.h"

#include <map>
#include <memory>
#include <string>

struct sqlite3;

namespace glyph {

class Log;

// The key-value store in one SQLite file: table kv(key TEXT PRIMARY KEY, value TEXT).
//
// The file is small, so it is checked in full and read whole at open; reads and writes
// then work on that copy, and save() writes the changes since the last save in one
// transaction. A save that fails (disk full, folder made read-only, the file locked for
// longer than the busy timeout) leaves the file as the last good save left it, keeps the
// changes and says so; the next save tries them again. Closing the store (its destructor)
// saves too, so only a crash loses unsaved changes. A save is crash-safe: a rollback
// journal with every write synced (see makeDurable), so a file cut off mid-save opens with
// the last save or the new one whole.
//
// A file that cannot be opened, is damaged (the full integrity check, not the quick one:
// that one misses a damaged key index, which would hide the saved rows), is empty, or is
// not a store of this shape is never written: one error line naming it goes to the log
// and the store carries on, empty, in memory for the rest of the run. A write-protected
// file is read into memory (one error line too) and the run's changes stay there.
class SqliteStore : public KeyValueStore {
public:
    // How long a read or save waits for another process that holds the file (a save of
    // its own takes milliseconds) before it counts as a failure.
    static constexpr int kBusyTimeoutMs = 3000;

    // `path` is a file, or ":memory:" for a store that lives only as long as this object.
    static std::unique_ptr<SqliteStore> open(const std::string& path, Log& log,
                                             int busyTimeoutMs = kBusyTimeoutMs);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    // True once every change is in the file (or the store is ":memory:" by request).
    // False after a failed write (with an error line), and always for a store that fell
    // back to memory: its changes end with the run (its one line was given at open).
    bool save() override;
    std::vector<std::string> keys() const override;

    // The file asked for at open().
    const std::string& path() const { return path_; }
    // True when the file could not be used (or not written) and the store lives in memory.
    bool fellBack() const { return fellBack_; }

private:
    struct Statements;
    SqliteStore(std::string path, Log& log);
    bool attach(int busyTimeoutMs, std::string& why);
    bool create(int busyTimeoutMs, std::string& why);
    bool connect(const std::string& target, int flags, int busyTimeoutMs, std::string& why);
    bool check(std::string& why);
    bool makeDurable(std::string& why);
    bool load(std::string& why);
    bool writeChanges();
    void disconnect();
    bool exec(const char* sql, std::string& why);
    void reportSaveFailure(const std::string& why) const;

    std::string path_;
    Log& log_;
    sqlite3* db_ = nullptr; // null: the store lives in memory
    std::unique_ptr<Statements> st_;
    std::map<std::string, std::string, std::less<>> values_;
    // Keys changed since the last save: true written, false deleted.
    std::map<std::string, bool, std::less<>> changed_;
    bool clearFile_ = false; // deleteAll() since the last save
    bool fellBack_ = false;
};

} // namespace glyph

#pragma once

#include "platform/services/KeyValueStore.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_value;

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
//
// One row is never the whole file's problem: a row whose key or value is not text (one
// flipped type byte makes a BLOB, NULL or number of it and still passes the integrity
// check) and a value over kMaxValueBytes are one error line each and read as absent. A row
// that is not text is removed (or replaced by the game's value) at the next save; a value
// too long is left in the file until the game saves that key, so nothing is lost by
// refusing it.
//
// A path longer than SQLite's own limit (about 512 bytes) is opened through the folder's
// descriptor (/proc/self/fd/N/name); where that cannot be made the error line says the path
// is too long.
class SqliteStore : public KeyValueStore {
public:
    // How long a read or save waits for another process that holds the file (a save of
    // its own takes milliseconds) before it counts as a failure.
    static constexpr int kBusyTimeoutMs = 3000;
    // The longest value read at open. The longest the game writes is the reminder schedule:
    // six reminders, about 1 KB (an older version let it pile up to 318 KB); the record is
    // about 200 bytes and the bests under 1 KB. A megabyte leaves room for all of that and
    // keeps a value of junk (50 MB of brackets) on the disk instead of in memory.
    static constexpr std::size_t kMaxValueBytes = std::size_t{1} << 20;

    // Frees disk space when a save fails for lack of it (say, by dropping a cache); true
    // when it freed some, and the save is then tried once more.
    using SpaceRelief = std::function<bool()>;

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

    // Called at most once per save, when the save failed because the disk (or the user's
    // quota) is full; a true answer retries the save once. Empty: no relief.
    void setSpaceRelief(SpaceRelief relief) { spaceRelief_ = std::move(relief); }

    // The file asked for at open().
    const std::string& path() const { return path_; }
    // True when the file could not be used (or not written) and the store lives in memory.
    bool fellBack() const { return fellBack_; }

private:
    struct Statements;
    struct ValueFree {
        void operator()(sqlite3_value* v) const;
    };
    // Why one try at writing the changes failed.
    struct Failure {
        std::string why;
        int code = 0;     // SQLite's extended result code
        int sysErrno = 0; // the system's errno behind an I/O error
        bool forSpace() const;
    };
    SqliteStore(std::string path, Log& log);
    void clearStray(const std::string& path) const;
    bool attach(int busyTimeoutMs, std::string& why);
    bool create(int busyTimeoutMs, std::string& why);
    bool connect(const std::string& target, int flags, int busyTimeoutMs, std::string& why);
    bool check(std::string& why);
    bool makeDurable(std::string& why);
    bool load(std::string& why);
    bool readValue(bool hasRowid, long long rowid, const std::string& key, std::string& value,
                   std::size_t& size, std::string& why);
    void reportRow(const std::string& what);
    std::string sqliteName(const std::string& target, std::string& why);
    bool writeChanges(Failure& failure);
    void disconnect();
    bool exec(const char* sql, std::string& why);
    void reportSaveFailure(const Failure& failure) const;
    bool pending() const { return !changed_.empty() || clearFile_ || !badKeys_.empty(); }

    std::string path_;
    Log& log_;
    sqlite3* db_ = nullptr; // null: the store lives in memory
    std::unique_ptr<Statements> st_;
    std::map<std::string, std::string, std::less<>> values_;
    // Keys changed since the last save: true written, false deleted.
    std::map<std::string, bool, std::less<>> changed_;
    bool clearFile_ = false; // deleteAll() since the last save
    bool fellBack_ = false;
    // Keys of rows whose key is not text, exactly as stored: removed at the next save.
    std::vector<std::unique_ptr<sqlite3_value, ValueFree>> badKeys_;
    int reportedRows_ = 0; // rows reported at open (the lines stop after a few)
    int dirFd_ = -1;       // the folder, held for a path too long for SQLite
    SpaceRelief spaceRelief_;
};

} // namespace glyph

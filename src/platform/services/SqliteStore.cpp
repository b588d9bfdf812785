#include "platform/services/SqliteStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace glyph {

namespace {

constexpr const char* kMemory = ":memory:";
// At open, the rows that are not used are each one line, up to this many.
constexpr int kRowLines = 8;

// A path too long for SQLite is opened as /proc/self/fd/N/name, N the folder's descriptor.
// SQLite's own file system resolves every link in a name, the descriptor's included, back
// to the long path; this one takes such a name as it is and is the default one otherwise.
constexpr const char* kByFolderVfs = "glyphmill-by-folder";
constexpr std::string_view kFdFolder = "/proc/self/fd/";
sqlite3_vfs* gDefaultVfs = nullptr;
sqlite3_vfs gByFolderVfs;

int byFolderFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    const std::string_view n(name);
    if (n.substr(0, kFdFolder.size()) == kFdFolder && n.size() < static_cast<std::size_t>(size)) {
        std::memcpy(out, name, n.size() + 1);
        return SQLITE_OK;
    }
    return gDefaultVfs->xFullPathname(gDefaultVfs, name, size, out);
}

// Null when SQLite has no file system to build it on.
const char* byFolderVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        gDefaultVfs = sqlite3_vfs_find(nullptr);
        if (gDefaultVfs) {
            gByFolderVfs = *gDefaultVfs;
            gByFolderVfs.zName = kByFolderVfs;
            gByFolderVfs.pNext = nullptr;
            gByFolderVfs.xFullPathname = byFolderFullPathname;
            if (sqlite3_vfs_register(&gByFolderVfs, 0) != SQLITE_OK) {
                gDefaultVfs = nullptr;
            }
        }
    });
    return gDefaultVfs ? kByFolderVfs : nullptr;
}

// The longest full path SQLite opens; its file system names it.
std::size_t sqlitePathLimit() {
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return vfs ? static_cast<std::size_t>(vfs->mxPathname) : 512;
}

// The path as SQLite makes it: absolute, links resolved.
std::size_t fullPathLength(const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path absolute = fs::absolute(target, ec);
    if (ec) {
        return target.size();
    }
    const fs::path full = fs::weakly_canonical(absolute, ec);
    return (ec ? absolute : full).native().size();
}

// How a row's key is named in its error line when it is not text.
std::string describeKey(sqlite3_value* key) {
    switch (sqlite3_value_type(key)) {
    case SQLITE_NULL:
        return "a row with a NULL key";
    case SQLITE_INTEGER:
        return "the row with the INTEGER key " + std::to_string(sqlite3_value_int64(key));
    case SQLITE_FLOAT:
        return std::string("the row with the REAL key ") +
               reinterpret_cast<const char*>(sqlite3_value_text(key));
    default: {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(key));
        const int size = sqlite3_value_bytes(key);
        std::string hex;
        for (int i = 0; i < size && i < 32; ++i) {
            constexpr const char* kDigits = "0123456789abcdef";
            hex += kDigits[bytes[i] >> 4];
            hex += kDigits[bytes[i] & 15];
        }
        return "the row with the BLOB key x'" + hex + (size > 32 ? "...'" : "'");
    }
    }
}

std::string upper(std::string word) {
    for (char& ch : word) {
        ch = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
    return word;
}

// Owns one prepared statement.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(s); }
    bool prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK;
    }
    // One step, then ready for the next use with no bindings left. False with the
    // database's reason when the step failed.
    bool stepOnce(std::string& why) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            why = sqlite3_errmsg(sqlite3_db_handle(s));
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
};

void bindText(sqlite3_stmt* s, int index, std::string_view text) {
    // SQLITE_TRANSIENT: the caller's buffer need not outlive the call. A null pointer would
    // bind SQL NULL, which no key equals: an empty view is the empty text.
    sqlite3_bind_text(s, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
             : std::string();
}

bool columnIs(sqlite3_stmt* s, int column, const char* word) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return p && sqlite3_stricmp(p, word) == 0;
}

// The checker's report runs over many lines; its start names the problem.
std::string shortVerdict(std::string verdict) {
    for (char& ch : verdict) {
        ch = ch == '\n' || ch == '\r' ? ' ' : ch;
    }
    if (verdict.size() > 120) {
        verdict = verdict.substr(0, 120) + "...";
    }
    return verdict;
}

} // namespace

struct SqliteStore::Statements {
    Statement upsert;
    Statement del;
    Statement delAll;
    Statement delExact; // a key as stored, whatever its type
};

void SqliteStore::ValueFree::operator()(sqlite3_value* v) const {
    sqlite3_value_free(v);
}

bool SqliteStore::Failure::forSpace() const {
    return (code & 0xff) == SQLITE_FULL ||
           ((code & 0xff) == SQLITE_IOERR && (sysErrno == ENOSPC || sysErrno == EDQUOT));
}

SqliteStore::SqliteStore(std::string path, Log& log) : path_(std::move(path)), log_(log) {}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, Log& log,
                                               int busyTimeoutMs) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, log));
    if (path == kMemory) {
        return store;
    }
    std::string why;
    if (!store->attach(busyTimeoutMs, why)) {
        store->disconnect();
        store->values_.clear();
        store->changed_.clear();
        store->badKeys_.clear();
        store->fellBack_ = true;
        log.error("KeyValueStore: cannot use \"" + path + "\" (" + why +
                  "); nothing is written there: this run keeps an empty store in memory");
    } else if (sqlite3_db_readonly(store->db_, "main") == 1) {
        // Write-protected: what it holds stays readable, in memory, for this run.
        store->disconnect();
        store->fellBack_ = true;
        log.error("KeyValueStore: \"" + path +
                  "\" is read-only; changes are kept in memory for this run only");
    }
    return store;
}

SqliteStore::~SqliteStore() {
    if (db_ && pending()) {
        save();
    }
    disconnect();
    if (dirFd_ >= 0) {
        ::close(dirFd_);
    }
}

// SQLite only ever makes its journal and the store made aside as regular files. Anything
// else under those names (a folder, a FIFO, a link, a device) is no journal of ours: it
// would make SQLite fail to open the store or block forever reading it, so it goes. Only
// the name in the data folder goes: a link is removed, never followed.
void SqliteStore::clearStray(const std::string& path) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(path, ec).type();
    if (ec || type == fs::file_type::not_found || type == fs::file_type::regular) {
        return;
    }
    fs::remove_all(path, ec);
    log_.warning("KeyValueStore: \"" + path + "\" is not a file SQLite made; " +
                 (ec ? "it cannot be removed (" + ec.message() + ")" : std::string("removed")));
}

bool SqliteStore::attach(int busyTimeoutMs, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    clearStray(path_ + "-journal");
    if (fs::symlink_status(path_, ec).type() == fs::file_type::not_found) {
        return create(busyTimeoutMs, why);
    }
    const fs::file_type type = fs::status(path_, ec).type();
    if (type != fs::file_type::regular) {
        why = type == fs::file_type::directory   ? "it is a folder"
              : type == fs::file_type::not_found ? "it is a link to nothing"
              : ec                               ? ec.message()
                                                 : "it is not a regular file";
        return false;
    }
    // SQLite would take an empty file for a new database and write one into it.
    if (fs::file_size(path_, ec) == 0 && !ec) {
        why = "the file is empty";
        return false;
    }
    return connect(path_, SQLITE_OPEN_READWRITE, busyTimeoutMs, why) && check(why) &&
           makeDurable(why) && load(why);
}

bool SqliteStore::create(int busyTimeoutMs, std::string& why) {
    // Made aside and renamed into place, so a start cut short never leaves a half-made
    // store (an empty file) where the next start would find it.
    const std::string fresh = path_ + ".new";
    clearStray(fresh);
    clearStray(fresh + "-journal");
    std::remove(fresh.c_str());
    std::remove((fresh + "-journal").c_str());
    if (!connect(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyTimeoutMs, why)) {
        return false;
    }
    const bool made = exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT)", why);
    disconnect();
    if (made && std::rename(fresh.c_str(), path_.c_str()) == 0) {
        return connect(path_, SQLITE_OPEN_READWRITE, busyTimeoutMs, why) && check(why) &&
               makeDurable(why) && load(why);
    }
    if (made) {
        why = std::strerror(errno);
    }
    std::remove(fresh.c_str());
    return false;
}

std::string SqliteStore::sqliteName(const std::string& target, std::string& why) {
    const std::size_t length = fullPathLength(target);
    const std::size_t limit = sqlitePathLimit();
    if (length < limit) {
        return target;
    }
    const std::string tooLong = "the path is " + std::to_string(length) +
                                " bytes, longer than the " + std::to_string(limit - 1) +
                                " SQLite can open";
    namespace fs = std::filesystem;
    const fs::path file(target);
    if (dirFd_ < 0) {
        const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
        dirFd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dirFd_ < 0) {
            why = tooLong + ", and its folder cannot be opened for a shorter name (" +
                  std::strerror(errno) + ")";
            return {};
        }
    }
    const std::string folderName = std::string(kFdFolder) + std::to_string(dirFd_);
    struct stat seen {};
    if (!byFolderVfs() || ::stat(folderName.c_str(), &seen) != 0 || !S_ISDIR(seen.st_mode)) {
        why = tooLong + ", and no shorter name reaches it (" + folderName + " is not there)";
        return {};
    }
    return folderName + "/" + file.filename().string();
}

bool SqliteStore::connect(const std::string& target, int flags, int busyTimeoutMs,
                          std::string& why) {
    const std::string name = sqliteName(target, why);
    if (name.empty()) {
        return false;
    }
    const char* vfs = name == target ? nullptr : kByFolderVfs;
    if (sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, vfs) != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        disconnect();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another process saving the file holds it for a moment: wait rather than fail.
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    return true;
}

bool SqliteStore::check(std::string& why) {
    // The full check: the quick one passes a damaged key index, and lookups through that
    // index then find nothing while the rows are still there.
    {
        // A number in a text column is reported too: that is one row's problem, left to
        // load(), which reads it as absent. Anything else is damage.
        Statement integrity;
        if (!integrity.prepare(db_, "PRAGMA integrity_check(10000)")) {
            why = sqlite3_errmsg(db_);
            return false;
        }
        int lines = 0;
        int rc;
        while ((rc = sqlite3_step(integrity.s)) == SQLITE_ROW) {
            const std::string verdict = columnText(integrity.s, 0);
            ++lines;
            if (verdict == "ok") {
                continue;
            }
            if ((verdict != "NUMERIC value in kv.key" && verdict != "NUMERIC value in kv.value") ||
                lines == 10000) {
                why = "damaged: " + shortVerdict(verdict);
                return false;
            }
        }
        if (rc != SQLITE_DONE || lines == 0) {
            why = sqlite3_errmsg(db_);
            return false;
        }
    }
    // Only this exact shape: writes into any other would not read back the same.
    const char* const kShape = "its kv is not a table kv(key TEXT PRIMARY KEY, value TEXT)";
    {
        Statement kind;
        if (!kind.prepare(db_, "SELECT type FROM sqlite_schema WHERE name = 'kv' COLLATE NOCASE")) {
            why = sqlite3_errmsg(db_);
            return false;
        }
        const int rc = sqlite3_step(kind.s);
        if (rc == SQLITE_DONE) {
            why = "it holds no kv table";
            return false;
        }
        if (rc != SQLITE_ROW || !columnIs(kind.s, 0, "table")) {
            why = rc == SQLITE_ROW ? kShape : sqlite3_errmsg(db_);
            return false;
        }
    }
    {
        Statement columns;
        if (!columns.prepare(db_, "SELECT name, type, pk FROM pragma_table_info('kv')")) {
            why = sqlite3_errmsg(db_);
            return false;
        }
        const struct {
            const char* name;
            int pk;
        } expected[] = {{"key", 1}, {"value", 0}};
        for (const auto& column : expected) {
            if (sqlite3_step(columns.s) != SQLITE_ROW || !columnIs(columns.s, 0, column.name) ||
                !columnIs(columns.s, 1, "TEXT") || sqlite3_column_int(columns.s, 2) != column.pk) {
                why = kShape;
                return false;
            }
        }
        if (sqlite3_step(columns.s) != SQLITE_DONE) {
            why = kShape;
            return false;
        }
    }

    st_ = std::make_unique<Statements>();
    if (!st_->upsert.prepare(db_, "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value") ||
        !st_->del.prepare(db_, "DELETE FROM kv WHERE key = ?1") ||
        !st_->delAll.prepare(db_, "DELETE FROM kv") ||
        // Unary plus: no text affinity, so a number or blob key matches only itself.
        !st_->delExact.prepare(db_, "DELETE FROM kv WHERE +key IS ?1")) {
        why = std::string(kShape) + ": " + sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool SqliteStore::makeDurable(std::string& why) {
    if (sqlite3_db_readonly(db_, "main") == 1) {
        return true; // never written: the mode it was left in only matters for reading
    }
    // A rollback journal, not a write-ahead log: between saves the one file holds the
    // whole record (no -wal beside it to lose when the folder is copied or backed up), and
    // a write-protected copy still reads without a -shm file. A save cut short leaves a hot
    // journal that the next open rolls back, so the file holds the save before or after.
    {
        Statement mode;
        if (!mode.prepare(db_, "PRAGMA journal_mode = DELETE") ||
            sqlite3_step(mode.s) != SQLITE_ROW) {
            why = sqlite3_errmsg(db_);
            return false;
        }
        if (!columnIs(mode.s, 0, "delete")) {
            why = "it keeps its journal as \"" + columnText(mode.s, 0) +
                  "\" and cannot be switched to a rollback journal";
            return false;
        }
    }
    // EXTRA: FULL's syncs (the journal before the file is changed, the file before the
    // journal goes) and the folder synced once the journal is deleted, so a power cut just
    // after a save cannot bring the journal back and roll a won level away.
    return exec("PRAGMA synchronous = EXTRA", why);
}

bool SqliteStore::load(std::string& why) {
    // The value's type and size come before its bytes: a value too long is never read.
    Statement rows;
    const bool hasRowid = rows.prepare(db_, "SELECT key, typeof(value), rowid FROM kv");
    if (!hasRowid && !rows.prepare(db_, "SELECT key, typeof(value), NULL FROM kv")) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(rows.s)) == SQLITE_ROW) {
        if (sqlite3_column_type(rows.s, 0) != SQLITE_TEXT) {
            std::unique_ptr<sqlite3_value, ValueFree> stored(
                sqlite3_value_dup(sqlite3_column_value(rows.s, 0)));
            if (!stored) {
                why = "out of memory";
                return false;
            }
            badKeys_.push_back(std::move(stored));
            reportRow(describeKey(sqlite3_column_value(rows.s, 0)) +
                      " is not a text key; it is left out and removed at the next save");
            continue;
        }
        std::string key = columnText(rows.s, 0);
        const std::string type = columnText(rows.s, 1);
        if (type != "text") {
            changed_.insert_or_assign(key, false);
            reportRow("the value of \"" + key + "\" is stored as " + upper(type) +
                      ", not text; the key reads as absent and the row is replaced at the next "
                      "save");
            continue;
        }
        std::string value;
        std::size_t size = 0;
        if (!readValue(hasRowid, sqlite3_column_int64(rows.s, 2), key, value, size, why)) {
            return false;
        }
        if (size > kMaxValueBytes) {
            reportRow("the value of \"" + key + "\" is " + std::to_string(size) +
                      " bytes, over the " + std::to_string(kMaxValueBytes) +
                      " a value may have; it is not read (the key reads as absent) and stays in "
                      "the file until the game saves that key");
            continue;
        }
        if (!values_.emplace(std::move(key), std::move(value)).second) {
            why = "damaged: a key stored twice";
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool SqliteStore::readValue(bool hasRowid, long long rowid, const std::string& key,
                            std::string& value, std::size_t& size, std::string& why) {
    Statement one;
    if (hasRowid) {
        // The size from the row's header, without loading the bytes.
        sqlite3_blob* blob = nullptr;
        if (sqlite3_blob_open(db_, "main", "kv", "value", rowid, 0, &blob) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            sqlite3_blob_close(blob);
            return false;
        }
        size = static_cast<std::size_t>(sqlite3_blob_bytes(blob));
        sqlite3_blob_close(blob);
        if (size > kMaxValueBytes) {
            return true;
        }
        if (!one.prepare(db_, "SELECT value FROM kv WHERE rowid = ?1")) {
            why = sqlite3_errmsg(db_);
            return false;
        }
        sqlite3_bind_int64(one.s, 1, rowid);
    } else {
        // A table without rowids (made by another tool): read whole, then measured.
        if (!one.prepare(db_, "SELECT value FROM kv WHERE key = ?1")) {
            why = sqlite3_errmsg(db_);
            return false;
        }
        bindText(one.s, 1, key);
    }
    if (sqlite3_step(one.s) != SQLITE_ROW) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    value = columnText(one.s, 0);
    if (!hasRowid) {
        size = value.size();
    }
    return true;
}

void SqliteStore::reportRow(const std::string& what) {
    if (reportedRows_ < kRowLines) {
        log_.error("KeyValueStore: \"" + path_ + "\": " + what);
    } else if (reportedRows_ == kRowLines) {
        log_.error("KeyValueStore: \"" + path_ +
                   "\": more rows are not used; they are not listed one by one");
    }
    ++reportedRows_;
}

void SqliteStore::disconnect() {
    st_.reset();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool SqliteStore::exec(const char* sql, std::string& why) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void SqliteStore::reportSaveFailure(const Failure& failure) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path_);
    const fs::path folder = file.parent_path();
    std::string outcome;
    if (!folder.empty() && fs::symlink_status(folder, ec).type() == fs::file_type::not_found) {
        outcome = "its folder \"" + folder.string() +
                  "\" is gone (deleted while the game ran); the changes are kept in memory for "
                  "this run only";
    } else if (fs::symlink_status(file, ec).type() == fs::file_type::not_found ||
               failure.code == SQLITE_READONLY_DBMOVED) {
        outcome = "the file is gone (deleted or moved while the game ran); the changes are "
                  "kept in memory for this run only";
    } else {
        outcome = "the file keeps the last save and the changes wait for the next one";
    }
    // SQLite words this one as a read-only database.
    const std::string why = failure.code == SQLITE_READONLY_DBMOVED
                                ? "the file was deleted or moved away"
                                : failure.why;
    log_.error("KeyValueStore: saving \"" + path_ + "\" failed (" + why + "); " + outcome);
}

std::string SqliteStore::getString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : std::string(defaultValue);
}

bool SqliteStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SqliteStore::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    changed_.insert_or_assign(std::string(key), true);
}

void SqliteStore::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        changed_.insert_or_assign(std::string(key), false);
    }
}

void SqliteStore::deleteAll() {
    values_.clear();
    changed_.clear();
    clearFile_ = true;
}

bool SqliteStore::writeChanges(Failure& failure) {
    std::string why;
    bool ok = exec("BEGIN IMMEDIATE", why);
    ok = ok && (!clearFile_ || st_->delAll.stepOnce(why));
    for (auto it = badKeys_.begin(); ok && it != badKeys_.end(); ++it) {
        sqlite3_bind_value(st_->delExact.s, 1, it->get());
        ok = st_->delExact.stepOnce(why);
    }
    for (auto it = changed_.begin(); ok && it != changed_.end(); ++it) {
        const auto value = values_.find(it->first);
        if (it->second && value != values_.end()) {
            bindText(st_->upsert.s, 1, it->first);
            bindText(st_->upsert.s, 2, value->second);
            ok = st_->upsert.stepOnce(why);
        } else {
            bindText(st_->del.s, 1, it->first);
            ok = st_->del.stepOnce(why);
        }
    }
    ok = ok && exec("COMMIT", why);
    if (!ok) {
        failure.why = why;
        failure.code = sqlite3_extended_errcode(db_);
        failure.sysErrno = sqlite3_system_errno(db_);
        // All or nothing: the file stays as the last good save left it.
        if (sqlite3_get_autocommit(db_) == 0) {
            std::string ignored;
            exec("ROLLBACK", ignored);
        }
        return false;
    }
    return true;
}

bool SqliteStore::save() {
    if (db_ && pending()) {
        Failure failure;
        bool ok = writeChanges(failure);
        if (!ok && failure.forSpace() && spaceRelief_ && spaceRelief_()) {
            failure = Failure();
            ok = writeChanges(failure);
        }
        if (!ok) {
            reportSaveFailure(failure);
            return false;
        }
    }
    changed_.clear();
    clearFile_ = false;
    badKeys_.clear();
    return !fellBack_;
}

std::vector<std::string> SqliteStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& entry : values_) {
        out.push_back(entry.first);
    }
    return out;
}

} // namespace glyph

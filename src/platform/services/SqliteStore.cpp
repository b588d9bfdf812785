#include "platform/services/SqliteStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace glyph {

namespace {

constexpr const char* kMemory = ":memory:";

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
};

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
    if (db_ && (!changed_.empty() || clearFile_)) {
        save();
    }
    disconnect();
}

bool SqliteStore::attach(int busyTimeoutMs, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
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

bool SqliteStore::connect(const std::string& target, int flags, int busyTimeoutMs,
                          std::string& why) {
    if (sqlite3_open_v2(target.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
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
        Statement integrity;
        if (!integrity.prepare(db_, "PRAGMA integrity_check")) {
            why = sqlite3_errmsg(db_);
            return false;
        }
        if (sqlite3_step(integrity.s) != SQLITE_ROW) {
            why = sqlite3_errmsg(db_);
            return false;
        }
        const std::string verdict = columnText(integrity.s, 0);
        if (verdict != "ok") {
            why = "damaged: " + shortVerdict(verdict);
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
        !st_->delAll.prepare(db_, "DELETE FROM kv")) {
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
    Statement rows;
    if (!rows.prepare(db_, "SELECT key, value FROM kv")) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(rows.s)) == SQLITE_ROW) {
        if (sqlite3_column_type(rows.s, 0) != SQLITE_TEXT ||
            sqlite3_column_type(rows.s, 1) != SQLITE_TEXT) {
            why = "damaged: a key or value that is not text";
            return false;
        }
        if (!values_.emplace(columnText(rows.s, 0), columnText(rows.s, 1)).second) {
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

void SqliteStore::reportSaveFailure(const std::string& why) const {
    log_.error("KeyValueStore: saving \"" + path_ + "\" failed (" + why +
               "); the file keeps the last save and the changes wait for the next one");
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

bool SqliteStore::writeChanges() {
    std::string why;
    if (!exec("BEGIN IMMEDIATE", why)) {
        reportSaveFailure(why);
        return false;
    }
    bool ok = !clearFile_ || st_->delAll.stepOnce(why);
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
        reportSaveFailure(why);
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
    if (db_ && (!changed_.empty() || clearFile_) && !writeChanges()) {
        return false;
    }
    changed_.clear();
    clearFile_ = false;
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

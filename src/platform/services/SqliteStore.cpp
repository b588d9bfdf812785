#include "platform/services/SqliteStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <utility>

namespace glyph {

namespace {

constexpr const char* kMemory = ":memory:";

void finalize(sqlite3_stmt*& s) {
    sqlite3_finalize(s);
    s = nullptr;
}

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

// Resets a statement after use so it holds no read lock.
struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

} // namespace

struct SqliteStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    sqlite3_stmt* keys = nullptr;
    ~Statements() {
        finalize(get);
        finalize(set);
        finalize(del);
        finalize(delAll);
        finalize(keys);
    }
};

SqliteStore::SqliteStore(std::string path, Log& log) : path_(std::move(path)), log_(log) {}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, Log& log) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, log));
    std::string why;
    if (!store->connect(path, why)) {
        log.error("KeyValueStore: cannot use \"" + path + "\" (" + why +
                  "); carrying on with an empty store in memory");
        store->fellBack_ = true;
        std::string ignored;
        store->connect(kMemory, ignored);
    } else if (path != kMemory && sqlite3_db_readonly(store->db_, "main") == 1) {
        // Write-protected: keep what it holds readable, in memory, for this run.
        std::vector<std::pair<std::string, std::string>> held;
        for (const std::string& key : store->keys()) {
            held.emplace_back(key, store->getString(key));
        }
        store->disconnect();
        std::string ignored;
        store->connect(kMemory, ignored);
        for (const auto& [key, value] : held) {
            store->setString(key, value);
        }
        store->save();
        store->fellBack_ = true;
        log.error("KeyValueStore: \"" + path +
                  "\" is read-only; changes are kept in memory for this run only");
    }
    return store;
}

SqliteStore::~SqliteStore() {
    if (inTransaction_) {
        save();
    }
    disconnect();
}

bool SqliteStore::connect(const std::string& target, std::string& why) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(target.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        disconnect();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);

    // A damaged file fails here: not a database, or a failing quick check.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        disconnect();
        return false;
    }
    const int rc = sqlite3_step(check);
    std::string verdict = rc == SQLITE_ROW ? columnText(check, 0) : std::string();
    if (rc != SQLITE_ROW) {
        why = sqlite3_errmsg(db_);
    }
    finalize(check);
    if (rc != SQLITE_ROW || verdict != "ok") {
        if (rc == SQLITE_ROW) {
            // One log line: the checker's report runs over many lines.
            for (char& ch : verdict) {
                ch = ch == '\n' || ch == '\r' ? ' ' : ch;
            }
            if (verdict.size() > 120) {
                verdict = verdict.substr(0, 120) + "...";
            }
            why = "damaged: " + verdict;
        }
        disconnect();
        return false;
    }

    if (!exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT)")) {
        why = sqlite3_errmsg(db_);
        disconnect();
        return false;
    }
    st_ = std::make_unique<Statements>();
    const struct {
        sqlite3_stmt** slot;
        const char* sql;
    } statements[] = {
        {&st_->get, "SELECT value FROM kv WHERE key = ?1"},
        {&st_->set, "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&st_->del, "DELETE FROM kv WHERE key = ?1"},
        {&st_->delAll, "DELETE FROM kv"},
        {&st_->keys, "SELECT key FROM kv ORDER BY key"},
    };
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) !=
            SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            disconnect();
            return false;
        }
    }
    return true;
}

void SqliteStore::disconnect() {
    st_.reset();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    inTransaction_ = false;
}

bool SqliteStore::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqliteStore::reportFailure(const char* what) const {
    log_.error(std::string("KeyValueStore: ") + what + " failed for \"" + path_ +
               "\": " + sqlite3_errmsg(db_));
}

void SqliteStore::begin() {
    if (!inTransaction_ && db_) {
        inTransaction_ = exec("BEGIN");
        if (!inTransaction_) {
            reportFailure("begin");
        }
    }
}

std::string SqliteStore::getString(std::string_view key, std::string_view defaultValue) const {
    if (!st_) {
        return std::string(defaultValue);
    }
    sqlite3_stmt* s = st_->get;
    Reset reset{s};
    bindText(s, 1, key);
    if (sqlite3_step(s) == SQLITE_ROW) {
        return columnText(s, 0);
    }
    return std::string(defaultValue);
}

bool SqliteStore::hasKey(std::string_view key) const {
    if (!st_) {
        return false;
    }
    sqlite3_stmt* s = st_->get;
    Reset reset{s};
    bindText(s, 1, key);
    return sqlite3_step(s) == SQLITE_ROW;
}

void SqliteStore::setString(std::string_view key, std::string_view value) {
    if (!st_) {
        return;
    }
    begin();
    sqlite3_stmt* s = st_->set;
    Reset reset{s};
    bindText(s, 1, key);
    bindText(s, 2, value);
    if (sqlite3_step(s) != SQLITE_DONE) {
        reportFailure("write");
    }
}

void SqliteStore::deleteKey(std::string_view key) {
    if (!st_) {
        return;
    }
    begin();
    sqlite3_stmt* s = st_->del;
    Reset reset{s};
    bindText(s, 1, key);
    if (sqlite3_step(s) != SQLITE_DONE) {
        reportFailure("delete");
    }
}

void SqliteStore::deleteAll() {
    if (!st_) {
        return;
    }
    begin();
    sqlite3_stmt* s = st_->delAll;
    Reset reset{s};
    if (sqlite3_step(s) != SQLITE_DONE) {
        reportFailure("delete all");
    }
}

bool SqliteStore::save() {
    if (!inTransaction_) {
        return db_ != nullptr;
    }
    if (!exec("COMMIT")) {
        reportFailure("save");
        // Still open (busy, say): the changes stay visible and the next save retries.
        inTransaction_ = sqlite3_get_autocommit(db_) == 0;
        return false;
    }
    inTransaction_ = false;
    return true;
}

std::vector<std::string> SqliteStore::keys() const {
    std::vector<std::string> out;
    if (!st_) {
        return out;
    }
    sqlite3_stmt* s = st_->keys;
    Reset reset{s};
    while (sqlite3_step(s) == SQLITE_ROW) {
        out.push_back(columnText(s, 0));
    }
    return out;
}

} // namespace glyph

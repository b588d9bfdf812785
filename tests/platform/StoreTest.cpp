#include "base/PrintableText.h"
#include "platform/core/Log.h"
#include "platform/services/SqliteStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace glyph;
namespace fs = std::filesystem;

namespace {

class StoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        file = (dir / "store.db").string();
        log.setSink(nullptr);
    }

    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const LogLine& l : log.lines()) {
            if (l.level == LogLevel::Error) {
                out.push_back(l.text);
            }
        }
        return out;
    }
    static std::string readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The store still works, in memory, after falling back; save() owns up that nothing
    // reaches a file.
    static void expectWorkingAndEmpty(SqliteStore& s) {
        EXPECT_TRUE(s.fellBack());
        EXPECT_TRUE(s.keys().empty());
        EXPECT_EQ(s.getString("UserData", "none"), "none");
        s.setString("k", "v");
        EXPECT_EQ(s.getString("k"), "v");
        EXPECT_FALSE(s.save());
    }
    // What a fresh open of the file reads, which must not fall back.
    std::string storedValue(const std::string& key) {
        Log quiet;
        quiet.setSink(nullptr);
        auto s = SqliteStore::open(file, quiet);
        EXPECT_FALSE(s->fellBack()) << (quiet.lines().empty() ? "" : quiet.lines()[0].text);
        return s->getString(key, "<absent>");
    }

    glyph::test::TempDir temp{"store"};
    fs::path dir = temp.path();
    std::string file;
    Log log;
};

// SQLite itself on a file, as another program (or another copy of the game) uses it.
class RawDb {
public:
    explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    // "" or SQLite's reason.
    std::string exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK
                   ? ""
                   : sqlite3_errmsg(db_);
    }
    // The first column of the first row, or "".
    std::string value(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0)) {
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// A copy of a store whose key index is damaged in a way the quick check does not see:
// the index's page turned into an empty leaf (every lookup and the ordered key list find
// nothing, while the rows are still in the table), or one byte of an indexed key changed.
std::string withDamagedKeyIndex(const std::string& storeFile, bool emptyTheIndex) {
    int root = 0;
    int pageSize = 0;
    {
        RawDb db(storeFile);
        root = std::stoi(
            db.value("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_kv_1'"));
        pageSize = std::stoi(db.value("PRAGMA page_size"));
    }
    std::ifstream in(storeFile, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t base = static_cast<std::size_t>(root - 1) * pageSize;
    EXPECT_EQ(bytes.at(base), '\x0a') << "the index is one leaf page";
    if (emptyTheIndex) {
        // Leaf index page header: type, first freeblock, cell count, content start,
        // fragmented bytes; no cells, the content area starting at the page's end.
        std::fill(bytes.begin() + static_cast<long>(base) + 1,
                  bytes.begin() + static_cast<long>(base) + pageSize, '\0');
        bytes[base + 5] = static_cast<char>(pageSize >> 8 & 0xff);
        bytes[base + 6] = static_cast<char>(pageSize & 0xff);
    } else {
        const std::size_t at = bytes.find("UserData", base);
        EXPECT_LT(at, base + static_cast<std::size_t>(pageSize));
        bytes.at(at + 4) = 'X';
    }
    return bytes;
}

// Keys and values that would break naive SQL or string handling.
const std::vector<std::pair<std::string, std::string>> kOddPairs = {
    {"UserData", R"({"IsSound":true,"levelCompleted":[0,1]})"},
    {"it's", "a \"quoted\" 'value'"},
    {"'; DROP TABLE kv; --", "x'); DELETE FROM kv; --"},
    {"line\nbreak", "cr\r\nlf"},
    {"ümlaut ✓", "日本語"},
    {"empty value", ""},
    {"", "empty key"},
    {std::string("nul\0inside", 10), std::string("a\0b", 3)},
    {"%s %d ?1 :name", "?"},
};

} // namespace

TEST_F(StoreFile, ValuesSurviveReopenOfTheFile) {
    {
        auto s = SqliteStore::open(file, log);
        ASSERT_FALSE(s->fellBack());
        for (const auto& [k, v] : kOddPairs) {
            s->setString(k, v);
        }
        s->setString("gone", "soon");
        s->setString("it's", "overwritten"); // a second write replaces
        s->setString("it's", "a \"quoted\" 'value'");
        ASSERT_TRUE(s->save());
        s->deleteKey("gone");
        ASSERT_TRUE(s->save());
    }
    auto s = SqliteStore::open(file, log);
    EXPECT_FALSE(s->fellBack());
    for (const auto& [k, v] : kOddPairs) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(s->hasKey(k));
        EXPECT_EQ(s->getString(k, "default"), v);
    }
    EXPECT_FALSE(s->hasKey("gone"));
    EXPECT_EQ(s->getString("gone", "default"), "default");
    const auto keys = s->keys();
    EXPECT_EQ(keys.size(), kOddPairs.size());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_TRUE(errors().empty());
}

// A store another tool switched to write-ahead mode: read whole, turned back to a rollback
// journal, and saved into the one file with nothing left beside it.
TEST_F(StoreFile, FileLeftInWalModeIsSavedIntoTheOneFile) {
    SqliteStore::open(file, log)->setString("UserData", "old");
    {
        RawDb raw(file);
        ASSERT_EQ(raw.value("PRAGMA journal_mode = WAL"), "wal");
        ASSERT_EQ(raw.exec("UPDATE kv SET value = 'by the tool' WHERE key = 'UserData'"), "");
    }
    {
        auto s = SqliteStore::open(file, log);
        ASSERT_FALSE(s->fellBack()) << (errors().empty() ? "" : errors()[0]);
        EXPECT_EQ(s->getString("UserData"), "by the tool");
        s->setString("UserData", "saved");
        ASSERT_TRUE(s->save());
        EXPECT_FALSE(fs::exists(file + "-wal"));
        EXPECT_FALSE(fs::exists(file + "-shm"));
    }
    EXPECT_EQ(RawDb(file).value("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(SqliteStore::open(file, log)->getString("UserData"), "saved");
    EXPECT_TRUE(errors().empty());
}

// An empty view may point nowhere; it still names the empty key and holds the empty value.
TEST_F(StoreFile, EmptyViewsAreTheEmptyKeyAndValue) {
    auto s = SqliteStore::open(":memory:", log);
    s->setString(std::string_view{}, "first");
    s->setString(std::string_view{}, "second");
    s->setString("blank", std::string_view{});
    EXPECT_EQ(s->getString(""), "second");
    EXPECT_EQ(s->getString(std::string_view{}), "second");
    EXPECT_TRUE(s->hasKey("blank"));
    EXPECT_EQ(s->getString("blank", "default"), "");
    EXPECT_EQ(s->keys(), (std::vector<std::string>{"", "blank"}));
    s->deleteKey(std::string_view{});
    EXPECT_FALSE(s->hasKey(""));
}

TEST_F(StoreFile, DeleteAllAndClosingWithoutSaveAreDurable) {
    {
        auto s = SqliteStore::open(file, log);
        s->setString("a", "1");
        s->setString("b", "2");
        s->save();
        s->deleteAll();
        s->setString("c", "3");
        EXPECT_EQ(s->keys(), std::vector<std::string>{"c"});
        // closed without save(): a normal close still keeps the changes
    }
    auto s = SqliteStore::open(file, log);
    EXPECT_EQ(s->keys(), std::vector<std::string>{"c"});
}

// The damage the store must find at open although SQLite's quick check passes it: the
// rows are all in the table, but lookups through the key index miss them.
TEST_F(StoreFile, DamagedKeyIndexPassesTheQuickCheckButNotTheFullOne) {
    {
        auto s = SqliteStore::open(file, log);
        s->setString("UserData", R"({"CurrentLevel":5})");
        s->setString("Other", "x");
    }
    for (const bool emptyTheIndex : {true, false}) {
        SCOPED_TRACE(emptyTheIndex ? "index emptied" : "indexed key changed");
        const std::string damaged = (dir / "damaged.db").string();
        writeBytes(damaged, withDamagedKeyIndex(file, emptyTheIndex));
        RawDb db(damaged);
        EXPECT_EQ(db.value("PRAGMA quick_check"), "ok");
        EXPECT_NE(db.value("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(db.value("SELECT value FROM kv WHERE key = 'UserData'"), "");
        EXPECT_EQ(db.value("SELECT value FROM kv NOT INDEXED WHERE key = 'UserData'"),
                  R"({"CurrentLevel":5})");
    }
}

// Every file the store must not use: one line naming it, an empty store in memory, and
// the file exactly as it was after writes, a save and the close.
TEST_F(StoreFile, UnusableFileGivesOneErrorAndAnEmptyStoreInMemoryAndIsLeftAlone) {
    // A real store file to take damaged copies from.
    const std::string good = (dir / "good.db").string();
    {
        auto s = SqliteStore::open(good, log);
        s->setString("UserData", R"({"CurrentLevel":5})");
        for (int i = 0; i < 200; ++i) {
            s->setString("key" + std::to_string(i), std::string(300, 'x'));
        }
    }
    const std::string real = readBytes(good);
    ASSERT_GT(real.size(), 8192u);
    std::string overwritten = real;
    for (std::size_t i = 4096; i < overwritten.size(); ++i) {
        overwritten[i] = static_cast<char>(i * 7 + 3);
    }
    // Databases of other shapes, made by SQLite itself.
    auto database = [&](const std::string& sql) {
        const std::string made = (dir / "made.db").string();
        fs::remove(made);
        EXPECT_EQ(RawDb(made).exec(sql), "") << sql;
        return readBytes(made);
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"garbage bytes", std::string(5000, '\x5a') + "not a database"},
        {"text file", "IsSound=true\nIsMusic=false\n"},
        {"pages overwritten", overwritten},
        {"key index emptied", withDamagedKeyIndex(good, true)},
        {"indexed key changed", withDamagedKeyIndex(good, false)},
        {"no kv table", database("CREATE TABLE scores(name TEXT, points INT)")},
        {"other columns", database("CREATE TABLE kv(a, b)")},
        {"no primary key", database("CREATE TABLE kv(key TEXT, value TEXT)")},
        {"integer key", database("CREATE TABLE kv(key INTEGER PRIMARY KEY, value TEXT)")},
        {"extra column", database("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT, at INT)")},
        {"kv is a view",
         database("CREATE TABLE t(k, v); CREATE VIEW kv(key, value) AS SELECT k, v FROM t")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        writeBytes(file, c.bytes);
        auto s = SqliteStore::open(file, log);
        const auto errs = errors();
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_NE(errs[0].find(file), std::string::npos) << errs[0];
        EXPECT_EQ(errs[0].find('\n'), std::string::npos) << errs[0];
        EXPECT_EQ(log.lines().size(), 1u);
        expectWorkingAndEmpty(*s);
        s->setString("UserData", "{}");
        s->deleteAll();
        s->setString("UserData", "{}");
        EXPECT_FALSE(s->save());
        s.reset();
        EXPECT_EQ(readBytes(file), c.bytes); // left for inspection
        EXPECT_FALSE(fs::exists(file + "-journal"));
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST_F(StoreFile, UnopenablePathGivesOneErrorAndAnEmptyStoreInMemory) {
    fs::create_directories(dir / "a folder");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    const std::string cases[] = {
        (dir / "no such folder" / "store.db").string(),
        (dir / "a folder").string(),
        (dir / "dangling").string(),
        // Control bytes and broken UTF-8 in the name stay inside one printable line.
        (dir / "line\nfeed\xff" / "store.db").string(),
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        log.clear();
        auto s = SqliteStore::open(path, log);
        const auto errs = errors();
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_NE(errs[0].find(printableLine(path)), std::string::npos) << errs[0];
        EXPECT_EQ(errs[0], printableLine(errs[0]));
        expectWorkingAndEmpty(*s);
    }
    EXPECT_FALSE(fs::exists(dir / "no such folder"));
    EXPECT_TRUE(fs::is_empty(dir / "a folder"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

// A start that was cut short while it made a new store leaves at most its side file, which
// the next start replaces.
TEST_F(StoreFile, NewStoreIsMadeAsideAndLeftoversOfACutStartAreReplaced) {
    writeBytes(file + ".new", "half made");
    writeBytes(file + ".new-journal", std::string(600, '\x01'));
    {
        auto s = SqliteStore::open(file, log);
        EXPECT_FALSE(s->fellBack());
        s->setString("UserData", "{}");
    }
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(storedValue("UserData"), "{}");
    EXPECT_FALSE(fs::exists(file + ".new"));
    EXPECT_FALSE(fs::exists(file + ".new-journal"));
}

// A file another process is saving is waited for, not taken for a broken one.
TEST_F(StoreFile, FileHeldByAnotherProcessIsWaitedFor) {
    {
        auto s = SqliteStore::open(file, log);
        s->setString("UserData", "before");
    }
    RawDb other(file);
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE; UPDATE kv SET value = 'after'"), "");
    std::thread saver([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.exec("COMMIT");
    });
    auto s = SqliteStore::open(file, log);
    saver.join();
    EXPECT_TRUE(errors().empty()) << errors().front();
    EXPECT_FALSE(s->fellBack());
    EXPECT_EQ(s->getString("UserData"), "after");

    // Held for longer than the wait: one line, and the file is not used.
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE; UPDATE kv SET value = 'much later'"), "");
    const std::string before = readBytes(file);
    auto late = SqliteStore::open(file, log, 50);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("database is locked"), std::string::npos) << errors()[0];
    late->setString("UserData", "mine");
    late.reset();
    EXPECT_EQ(readBytes(file), before);
    other.exec("ROLLBACK");
}

TEST_F(StoreFile, InMemoryStoreWritesNoFile) {
    const auto before = fs::current_path();
    auto s = SqliteStore::open(":memory:", log);
    EXPECT_FALSE(s->fellBack());
    s->setString("k", "v");
    EXPECT_TRUE(s->save());
    EXPECT_EQ(s->getString("k"), "v");
    EXPECT_FALSE(fs::exists(before / ":memory:"));
    EXPECT_TRUE(log.lines().empty());
    auto other = SqliteStore::open(":memory:", log);
    EXPECT_FALSE(other->hasKey("k")); // each in-memory store is its own
}

TEST_F(StoreFile, WriteProtectedFileIsReadIntoMemory) {
    {
        auto s = SqliteStore::open(file, log);
        s->setString("UserData", "{\"CurrentLevel\":5}");
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (::access(file.c_str(), W_OK) == 0) {
        fs::permissions(file, fs::perms::owner_all);
        GTEST_SKIP() << "the file stays writable for this user (root)";
    }
    {
        auto s = SqliteStore::open(file, log);
        EXPECT_EQ(errors().size(), 1u);
        EXPECT_TRUE(s->fellBack());
        EXPECT_EQ(s->getString("UserData"), "{\"CurrentLevel\":5}");
        s->setString("UserData", "changed");
        EXPECT_FALSE(s->save()); // kept for this run only
        EXPECT_EQ(s->getString("UserData"), "changed");
    }
    fs::permissions(file, fs::perms::owner_all);
    EXPECT_EQ(SqliteStore::open(file, log)->getString("UserData"), "{\"CurrentLevel\":5}");
}

namespace {

// Makes every file write of this process at or past `bytes` fail, as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

} // namespace

class StoreSaveFailure : public StoreFile {
protected:
    // A save that fails while `fault` holds: it says so, the store keeps showing the
    // changes, the file keeps the earlier save, and the next save writes the changes.
    void expectFailedSaveLosesNothing(const std::function<std::function<void()>()>& fault) {
        auto s = SqliteStore::open(file, log, 100);
        s->setString("UserData", "saved");
        s->setString("Gone", "soon");
        ASSERT_TRUE(s->save());
        s->setString("UserData", "changed");
        s->setString("Extra", "new");
        s->deleteKey("Gone");
        std::function<void()> mend = fault();
        EXPECT_FALSE(s->save());
        EXPECT_FALSE(s->save()); // and again, honestly
        mend();
        ASSERT_EQ(errors().size(), 2u);
        EXPECT_NE(errors()[0].find(file), std::string::npos) << errors()[0];
        EXPECT_EQ(s->getString("UserData"), "changed");
        EXPECT_EQ(s->getString("Extra"), "new");
        EXPECT_FALSE(s->hasKey("Gone"));
        EXPECT_FALSE(s->fellBack());

        EXPECT_EQ(storedValue("UserData"), "saved");
        EXPECT_EQ(storedValue("Gone"), "soon");
        EXPECT_EQ(storedValue("Extra"), "<absent>");

        EXPECT_TRUE(s->save());
        EXPECT_EQ(storedValue("UserData"), "changed");
        EXPECT_EQ(storedValue("Extra"), "new");
        EXPECT_EQ(storedValue("Gone"), "<absent>");
        EXPECT_EQ(errors().size(), 2u);
    }
};

TEST_F(StoreSaveFailure, DiskFull) {
    expectFailedSaveLosesNothing([] {
        auto limit = std::make_shared<FileSizeLimit>(4096);
        return [limit]() mutable { limit.reset(); };
    });
}

// Another program writing the file for longer than the wait.
TEST_F(StoreSaveFailure, FileLockedByAWriter) {
    expectFailedSaveLosesNothing([this] {
        auto other = std::make_shared<RawDb>(file);
        EXPECT_EQ(other->exec("BEGIN IMMEDIATE"), "");
        return [other]() mutable { other.reset(); };
    });
}

// A reader that does not let go: the changes are written, the commit cannot finish.
TEST_F(StoreSaveFailure, FileHeldByAReaderAtCommit) {
    expectFailedSaveLosesNothing([this] {
        auto other = std::make_shared<RawDb>(file);
        EXPECT_EQ(other->exec("BEGIN; SELECT count(*) FROM kv"), "");
        return [other]() mutable { other.reset(); };
    });
}

TEST_F(StoreSaveFailure, FolderTurnedReadOnly) {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const bool enforced = ::access(dir.c_str(), W_OK) != 0;
    fs::permissions(dir, fs::perms::owner_all);
    if (!enforced) {
        GTEST_SKIP() << "the folder stays writable for this user (root)";
    }
    expectFailedSaveLosesNothing([this] {
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        return [this] { fs::permissions(dir, fs::perms::owner_all); };
    });
}

namespace {

// A store file holding the record, one other key and `row`, a row of any types: made with
// untyped columns, then given the store's own declaration, as one flipped type byte in a
// row leaves the file (the integrity check still passes).
void writeStoreWithRow(const std::string& path, const std::string& row) {
    RawDb db(path);
    ASSERT_EQ(db.exec("CREATE TABLE kv(key PRIMARY KEY, value);"
                      "INSERT INTO kv VALUES('UserData', '{\"CurrentLevel\":9}');"
                      "INSERT INTO kv VALUES('Other', 'x');"
                      "INSERT INTO kv VALUES" +
                      row +
                      ";"
                      "PRAGMA writable_schema = ON;"
                      "UPDATE sqlite_schema SET sql = "
                      "'CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT)' WHERE name = 'kv';"
                      "PRAGMA writable_schema = OFF;"),
              "");
}

} // namespace

// A row of an unexpected type is its key's problem alone: one line naming it, the key
// absent, every other row read, the file still the store's; the next save removes the row
// or writes the game's value over it.
TEST_F(StoreFile, RowOfAnotherTypeIsOneKeysProblemAndIsMendedAtTheNextSave) {
    const struct {
        const char* row;
        const char* named; // what its error line names
        const char* key;   // a text key the game may write again, or null
    } cases[] = {
        {"('Best', x'00ff')", "\"Best\" is stored as BLOB", "Best"},
        {"('Best', NULL)", "\"Best\" is stored as NULL", "Best"},
        {"('Best', 7)", "\"Best\" is stored as INTEGER", "Best"},
        {"('Best', 2.5)", "\"Best\" is stored as REAL", "Best"},
        {"('LocalNotifications', x'')", "\"LocalNotifications\" is stored as BLOB",
         "LocalNotifications"},
        {"(NULL, 'lost')", "a row with a NULL key", nullptr},
        {"(x'4265', 'lost')", "the BLOB key x'4265'", nullptr},
        {"(42, 'lost')", "the INTEGER key 42", nullptr},
        {"(1.5, 'lost')", "the REAL key 1.5", nullptr},
    };
    for (const auto& c : cases) {
        for (const bool gameWritesTheKey : {false, true}) {
            if (gameWritesTheKey && !c.key) {
                continue;
            }
            SCOPED_TRACE(std::string(c.row) + (gameWritesTheKey ? " rewritten" : " left"));
            fs::remove(file);
            writeStoreWithRow(file, c.row);
            // A number in a text column is the one thing the full check reports.
            const std::string verdict = RawDb(file).value("PRAGMA integrity_check");
            EXPECT_TRUE(verdict == "ok" || verdict.rfind("NUMERIC value in kv.", 0) == 0)
                << verdict;
            log.clear();
            {
                auto s = SqliteStore::open(file, log);
                ASSERT_EQ(errors().size(), 1u);
                EXPECT_NE(errors()[0].find(c.named), std::string::npos) << errors()[0];
                EXPECT_NE(errors()[0].find(file), std::string::npos) << errors()[0];
                EXPECT_FALSE(s->fellBack());
                EXPECT_EQ(s->getString("UserData"), "{\"CurrentLevel\":9}");
                EXPECT_EQ(s->getString("Other"), "x");
                EXPECT_EQ(s->keys(), (std::vector<std::string>{"Other", "UserData"}));
                if (c.key) {
                    EXPECT_FALSE(s->hasKey(c.key));
                }
                s->setString("UserData", "{\"CurrentLevel\":10}");
                if (gameWritesTheKey) {
                    s->setString(c.key, "{}");
                }
                EXPECT_TRUE(s->save());
            }
            RawDb raw(file);
            EXPECT_EQ(raw.value("SELECT count(*) FROM kv WHERE typeof(key) <> 'text' OR "
                                "typeof(value) <> 'text'"),
                      "0");
            EXPECT_EQ(raw.value("SELECT count(*) FROM kv"), gameWritesTheKey ? "3" : "2");
            EXPECT_EQ(storedValue("UserData"), "{\"CurrentLevel\":10}");
            if (c.key) {
                EXPECT_EQ(storedValue(c.key), gameWritesTheKey ? "{}" : "<absent>");
            }
            EXPECT_EQ(errors().size(), 1u);
        }
    }
}

namespace {

// The peak memory of this process so far, in KiB.
long peakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// A value over the bound is never loaded: one line, the key absent, the row left in the
// file as it was until the game writes that key; one just under the bound is read.
TEST_F(StoreFile, ValueOverTheBoundIsNotReadAndIsLeftInTheFile) {
    constexpr std::size_t kHuge = 50u << 20;
    // Made in a child, so that building the value does not count in this process's peak.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RawDb db(file);
        const bool made =
            db.exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT);"
                    "INSERT INTO kv VALUES('UserData', '{}');"
                    "INSERT INTO kv VALUES('Best', replace(hex(zeroblob(" +
                    std::to_string(kHuge / 2) +
                    ")), '0', '['));"
                    "INSERT INTO kv VALUES('Near', replace(hex(zeroblob(" +
                    std::to_string(SqliteStore::kMaxValueBytes / 2) + ")), '0', '['));") == "";
        ::_exit(made ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const long before = peakKib();
    const auto start = std::chrono::steady_clock::now();
    {
        auto s = SqliteStore::open(file, log);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 2.0);
        EXPECT_LT(peakKib() - before, 16 * 1024) << "KiB more at the peak";
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find("\"Best\" is " + std::to_string(kHuge) + " bytes"),
                  std::string::npos)
            << errors()[0];
        EXPECT_FALSE(s->fellBack());
        EXPECT_FALSE(s->hasKey("Best"));
        EXPECT_EQ(s->getString("Near").size(), SqliteStore::kMaxValueBytes);
        EXPECT_EQ(s->getString("UserData"), "{}");
        s->deleteKey("Best"); // absent: nothing to delete
        s->setString("UserData", "{\"CurrentLevel\":1}");
        EXPECT_TRUE(s->save());
    }
    EXPECT_EQ(RawDb(file).value("SELECT length(value) FROM kv WHERE key = 'Best'"),
              std::to_string(kHuge));
    EXPECT_EQ(storedValue("UserData"), "{\"CurrentLevel\":1}");
    {
        // A fresh value the game saves replaces it.
        auto s = SqliteStore::open(file, log);
        s->setString("Best", "{\"3\":4}");
    }
    EXPECT_EQ(storedValue("Best"), "{\"3\":4}");
}

namespace {

// A file system for the store's files whose writes fail as a full disk's do while
// `failingWrites` is above zero: SQLITE_FULL, or an I/O error with `failErrno`.
struct FullDisk {
    static inline int failingWrites = 0;
    static inline int failErrno = 0; // 0: SQLITE_FULL
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};

    struct File {
        sqlite3_file base;
        sqlite3_file* inner;
    };
    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
        auto* file = reinterpret_cast<File*>(f);
        file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
        const int rc = real->xOpen(real, name, file->inner, flags, out);
        file->base.pMethods = file->inner->pMethods ? &methods : nullptr;
        return rc;
    }
    static int write(sqlite3_file* f, const void* data, int size, sqlite3_int64 at) {
        if (failingWrites > 0) {
            --failingWrites;
            if (failErrno == 0) {
                return SQLITE_FULL;
            }
            errno = failErrno;
            return SQLITE_IOERR_WRITE;
        }
        return inner(f)->pMethods->xWrite(inner(f), data, size, at);
    }

    // Installed as the default for the life of this object.
    FullDisk() {
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "full-disk";
        vfs.pNext = nullptr;
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.xOpen = open;
        methods = sqlite3_io_methods{};
        methods.iVersion = 1;
        methods.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
        methods.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 at) {
            return inner(f)->pMethods->xRead(inner(f), d, n, at);
        };
        methods.xWrite = write;
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
            return inner(f)->pMethods->xTruncate(inner(f), n);
        };
        methods.xSync = [](sqlite3_file* f, int flags) {
            return inner(f)->pMethods->xSync(inner(f), flags);
        };
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
            return inner(f)->pMethods->xFileSize(inner(f), n);
        };
        methods.xLock = [](sqlite3_file* f, int l) {
            return inner(f)->pMethods->xLock(inner(f), l);
        };
        methods.xUnlock = [](sqlite3_file* f, int l) {
            return inner(f)->pMethods->xUnlock(inner(f), l);
        };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
        };
        methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return inner(f)->pMethods->xFileControl(inner(f), op, arg);
        };
        methods.xSectorSize = [](sqlite3_file* f) {
            return inner(f)->pMethods->xSectorSize(inner(f));
        };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
        };
        failingWrites = 0;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs);
        failingWrites = 0;
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

} // namespace

// A save that fails for space asks once for space to be freed and, given some, tries once
// more; a failure of another kind never asks.
TEST_F(StoreSaveFailure, SpaceReliefIsAskedOnceAndAGrantedOneRetriesTheSave) {
    const struct {
        const char* name;
        int failErrno;  // how the disk fails: 0 SQLITE_FULL, else an I/O error's errno
        bool frees;     // what the relief answers
        bool stillFull; // the disk stays full after the relief
        bool asks;      // the relief is asked
        bool saved;
    } cases[] = {
        {"full, relief frees", 0, true, false, true, true},
        {"no space errno, relief frees", ENOSPC, true, false, true, true},
        {"quota errno, relief frees", EDQUOT, true, false, true, true},
        {"full, nothing to free", 0, false, false, true, false},
        {"full, freed but still full", 0, true, true, true, false},
        {"another I/O error", EIO, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        log.clear();
        FullDisk disk;
        auto s = SqliteStore::open(file, log);
        ASSERT_FALSE(s->fellBack());
        s->setString("UserData", "saved");
        ASSERT_TRUE(s->save());
        int asked = 0;
        s->setSpaceRelief([&] {
            ++asked;
            if (!c.stillFull) {
                FullDisk::failingWrites = 0;
            }
            return c.frees;
        });
        s->setString("UserData", "won");
        FullDisk::failErrno = c.failErrno;
        FullDisk::failingWrites = 1000;
        EXPECT_EQ(s->save(), c.saved);
        FullDisk::failingWrites = 0;
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        EXPECT_EQ(errors().size(), c.saved ? 0u : 1u);
        EXPECT_EQ(storedValue("UserData"), c.saved ? "won" : "saved");
        // With room again the next save goes through without asking.
        EXPECT_TRUE(s->save());
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        EXPECT_EQ(storedValue("UserData"), "won");
    }
}

// The folder or the file taken away while the game runs: the save's line says it is gone,
// never that the file keeps the last save.
TEST_F(StoreSaveFailure, FolderOrFileDeletedWhileRunningIsSaidToBeGone) {
    const struct {
        const char* name;
        bool wholeFolder;
        const char* says;
    } cases[] = {
        {"folder deleted", true, "is gone (deleted while the game ran)"},
        {"file deleted", false, "the file is gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / "data";
        fs::create_directories(folder);
        const std::string path = (folder / "glyphmill.db").string();
        log.clear();
        auto s = SqliteStore::open(path, log);
        s->setString("UserData", "saved");
        ASSERT_TRUE(s->save());
        if (c.wholeFolder) {
            fs::remove_all(folder);
        } else {
            fs::remove(path);
        }
        s->setString("UserData", "won");
        EXPECT_FALSE(s->save());
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find(c.says), std::string::npos) << errors()[0];
        EXPECT_EQ(errors()[0].find("keeps the last save"), std::string::npos) << errors()[0];
        EXPECT_EQ(s->getString("UserData"), "won");
        s.reset();
        fs::remove_all(folder);
    }
}

// A folder path past SQLite's own limit of about 512 bytes still holds the store; where no
// shorter name reaches it, the line says the path is too long.
TEST_F(StoreFile, PathLongerThanSqliteOpensIsReachedThroughItsFolder) {
    fs::path folder = dir;
    while (folder.native().size() < 520) {
        folder /= std::string(40, 'd');
    }
    fs::create_directories(folder);
    const std::string path = (folder / "glyphmill.db").string();
    {
        auto s = SqliteStore::open(path, log);
        EXPECT_TRUE(errors().empty()) << errors().front();
        EXPECT_FALSE(s->fellBack());
        s->setString("UserData", "long way");
        EXPECT_TRUE(s->save());
        s->setString("Other", "at the close");
    }
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_FALSE(fs::exists(path + ".new"));
    EXPECT_FALSE(fs::exists(path + "-journal"));
    {
        auto s = SqliteStore::open(path, log);
        EXPECT_EQ(s->getString("UserData"), "long way");
        EXPECT_EQ(s->getString("Other"), "at the close");
    }
    EXPECT_TRUE(errors().empty());

    const std::string nowhere = (folder / "missing" / "glyphmill.db").string();
    auto s = SqliteStore::open(nowhere, log);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("bytes, longer than the 511 SQLite can open"), std::string::npos)
        << errors()[0];
    EXPECT_TRUE(s->fellBack());
}

// Many bad rows: a few lines name them and one says there are more, never a line each; the
// store still loads and the next save removes every one. A table without rowids (another
// tool's) is read the same way.
TEST_F(StoreFile, ManyBadRowsAreAFewLinesAndATableWithoutRowidsIsReadToo) {
    {
        RawDb db(file);
        ASSERT_EQ(db.exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT);"
                          "INSERT INTO kv VALUES('UserData', '{}');"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 40) INSERT INTO kv SELECT 'k' || i, x'00' FROM n;"),
                  "");
    }
    {
        auto s = SqliteStore::open(file, log);
        EXPECT_EQ(errors().size(), 9u);
        EXPECT_NE(errors().back().find("more rows are not used"), std::string::npos)
            << errors().back();
        EXPECT_EQ(s->keys(), std::vector<std::string>{"UserData"});
    }
    EXPECT_EQ(RawDb(file).value("SELECT count(*) FROM kv"), "1");

    fs::remove(file);
    {
        RawDb db(file);
        ASSERT_EQ(db.exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
                          "INSERT INTO kv VALUES('UserData', '{}'), ('Best', x'00'),"
                          "('Big', replace(hex(zeroblob(" +
                          std::to_string(SqliteStore::kMaxValueBytes) + ")), '0', '['));"),
                  "");
    }
    log.clear();
    {
        auto s = SqliteStore::open(file, log);
        ASSERT_EQ(errors().size(), 2u);
        EXPECT_NE(errors()[0].find("\"Best\" is stored as BLOB"), std::string::npos) << errors()[0];
        EXPECT_NE(errors()[1].find("\"Big\" is"), std::string::npos) << errors()[1];
        EXPECT_FALSE(s->fellBack());
        EXPECT_EQ(s->keys(), std::vector<std::string>{"UserData"});
        s->setString("UserData", "{\"CurrentLevel\":2}");
    }
    EXPECT_EQ(storedValue("UserData"), "{\"CurrentLevel\":2}");
    EXPECT_EQ(storedValue("Best"), "<absent>");
    EXPECT_EQ(RawDb(file).value("SELECT count(*) FROM kv WHERE key = 'Big'"), "1");
}

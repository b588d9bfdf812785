#include "platform/core/Log.h"
#include "platform/services/SqliteStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace glyph;
namespace fs = std::filesystem;

namespace {

class StoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("glyph-store-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "store.db").string();
        log.setSink(nullptr);
    }
    void TearDown() override { fs::remove_all(dir); }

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
    // The store still works, in memory, after falling back.
    static void expectWorkingAndEmpty(SqliteStore& s) {
        EXPECT_TRUE(s.fellBack());
        EXPECT_TRUE(s.keys().empty());
        s.setString("k", "v");
        EXPECT_EQ(s.getString("k"), "v");
        EXPECT_TRUE(s.save());
    }

    fs::path dir;
    std::string file;
    Log log;
};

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

TEST_F(StoreFile, DamagedFileGivesOneErrorAndAnEmptyStoreInMemory) {
    // A real store file to take a damaged copy from.
    const std::string good = (dir / "good.db").string();
    {
        auto s = SqliteStore::open(good, log);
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
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage bytes", std::string(5000, '\x5a') + "not a database"},
        {"text file", "IsSound=true\nIsMusic=false\n"},
        {"pages overwritten", overwritten},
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
        s.reset();
        EXPECT_EQ(readBytes(file), c.bytes); // the damaged file is left for inspection
    }
}

TEST_F(StoreFile, UnopenablePathGivesOneErrorAndAnEmptyStoreInMemory) {
    const std::string cases[] = {
        (dir / "no such folder" / "store.db").string(),
        dir.string(), // a directory
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        log.clear();
        auto s = SqliteStore::open(path, log);
        const auto errs = errors();
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_NE(errs[0].find(path), std::string::npos) << errs[0];
        expectWorkingAndEmpty(*s);
    }
    EXPECT_FALSE(fs::exists(dir / "no such folder"));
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
        EXPECT_TRUE(s->save());
        EXPECT_EQ(s->getString("UserData"), "changed");
    }
    fs::permissions(file, fs::perms::owner_all);
    EXPECT_EQ(SqliteStore::open(file, log)->getString("UserData"), "{\"CurrentLevel\":5}");
}

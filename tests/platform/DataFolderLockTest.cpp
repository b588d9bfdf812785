/*
 * Checks that one holder at a time can lock a data folder, both within a process and between
 * processes. Each fixture test works in its own temporary folder and creates further locks on it
 * to see whether it is held, in use or unavailable. The process tests use real children, because
 * the lock has to vanish with a holder that runs no destructor and must not live on in a program
 * the holder started. The last test covers only the text shown to the user.
 */
#include "platform/services/DataFolderLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; posix_spawnp below needs it to pass the
// environment on.
extern char** environ;

using namespace glyph;
namespace fs = std::filesystem;

namespace {

class DataFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep parallel runs apart; anything left under the same name is
        // removed first.
        dir = fs::temp_directory_path() /
              ("glyph-lock-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

} // namespace

TEST_F(DataFolderLockTest, SecondHolderInTheSameProcessIsRefusedUntilTheFirstGoes) {
    auto first = std::make_unique<DataFolderLock>(dir.string());
    EXPECT_EQ(first->status(), DataFolderLock::Status::Held);
    EXPECT_TRUE(fs::exists(dir / DataFolderLock::kFileName));
    {
        DataFolderLock second(dir.string());
        EXPECT_EQ(second.status(), DataFolderLock::Status::InUse);
        EXPECT_FALSE(second.held());
    }
    // Destroying the holder is what releases the folder.
    first.reset();
    DataFolderLock third(dir.string());
    EXPECT_TRUE(third.held());
}

// However the holder dies, the folder is free again: no stale lock blocks the next start.
TEST_F(DataFolderLockTest, AnotherProcessHoldsItUntilItDies) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "_exit without clean-up");
        // Two pipes put the processes in step: the child reports on "ready" once it has tried the
        // lock, then waits on "go" while the parent checks.
        int ready[2];
        int go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            auto* lock = new DataFolderLock(dir.string()); // never freed: no destructor runs
            // The child sends its result as a byte and leaves the checking to the parent, where a
            // failure is reported by the test.
            const char held = lock->held() ? 'H' : '-';
            (void)!::write(ready[1], &held, 1);
            char ignored;
            (void)!::read(go[0], &ignored, 1); // until told to go, or killed
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        char held = 0;
        // Blocks until the child has tried the lock. If the child dies first, read returns 0
        // because the parent has closed its own write end, so the test fails instead of hanging.
        ASSERT_EQ(::read(ready[0], &held, 1), 1);
        EXPECT_EQ(held, 'H');
        EXPECT_EQ(DataFolderLock(dir.string()).status(), DataFolderLock::Status::InUse);
        if (killed) {
            ::kill(child, SIGKILL);
        } else {
            (void)!::write(go[1], "x", 1);
        }
        int status = 0;
        // Waiting for the child to end comes before the next lock attempt, which could otherwise
        // run while the child still holds the folder.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(killed, WIFSIGNALED(status));
        ::close(ready[0]);
        ::close(go[1]);
        EXPECT_TRUE(DataFolderLock(dir.string()).held());
    }
}

// A program the game starts (a browser for a link) must not keep the folder locked once
// the game has gone.
TEST_F(DataFolderLockTest, ProgramsTheHolderStartsDoNotKeepIt) {
    auto lock = std::make_unique<DataFolderLock>(dir.string());
    ASSERT_TRUE(lock->held());
    pid_t sleeper = 0;
    char sleep[] = "sleep";
    char seconds[] = "30";
    char* argv[] = {sleep, seconds, nullptr};
    // No file actions are given, so the program inherits descriptors that are not close-on-exec.
    // It sleeps long enough to be still running when the folder is locked again.
    ASSERT_EQ(::posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ), 0);
    lock.reset();
    EXPECT_TRUE(DataFolderLock(dir.string()).held());
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
}

TEST_F(DataFolderLockTest, NoRoomForTheLockFileIsUnavailableNotInUse) {
    std::ofstream(dir / "file") << "x";
    // One path does not exist and the other is a regular file, so neither can contain a lock file.
    for (const fs::path& where : {dir / "missing", dir / "file"}) {
        SCOPED_TRACE(where.string());
        DataFolderLock lock(where.string());
        EXPECT_EQ(lock.status(), DataFolderLock::Status::Unavailable);
        EXPECT_FALSE(lock.reason().empty());
    }
    // The failed attempt must not create the folder it was asked to lock.
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // A lock file left write-protected still locks.
    std::ofstream(dir / DataFolderLock::kFileName) << "";
    // With owner read alone, an ordinary user cannot open the file for writing.
    fs::permissions(dir / DataFolderLock::kFileName, fs::perms::owner_read);
    EXPECT_TRUE(DataFolderLock(dir.string()).held());
}

TEST(DataFolderLockMessage, NamesTheFolderOnOnePrintableLine) {
    EXPECT_EQ(DataFolderLock::inUseMessage("/home/ann/.local/share/Quorvane/GlyphMill/"),
              "glyphmill: another copy of the game is already using the data folder "
              "\"/home/ann/.local/share/Quorvane/GlyphMill/\"");
    // The newline comes out as a backslash and an n, which keeps the message on one line.
    EXPECT_EQ(DataFolderLock::inUseMessage("saves\nnew"),
              "glyphmill: another copy of the game is already using the data folder "
              "\"saves\\nnew\"");
}

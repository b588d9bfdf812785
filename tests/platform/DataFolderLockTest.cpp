/*
 * Checks the lock that lets one holder at a time use a data folder, against rivals in the same
 * process, in a forked child and in a spawned program. Each fixture test gets its own temporary
 * folder, builds DataFolderLock objects on it and judges them by status(), held(), reason() and
 * refusal(). A lock lasts as long as its object or its process, so the tests let go of one by
 * ending a scope, resetting a pointer or ending the child. Two kinds of failure are kept apart:
 * InUse when another holder has the folder, Unavailable when the lock file itself cannot serve.
 */
#include "platform/services/DataFolderLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this; posix_spawnp needs it to hand on the
// environment.
extern char** environ;

using namespace glyph;
namespace fs = std::filesystem;

namespace {

class DataFolderLockTest : public ::testing::Test {
protected:
    glyph::test::TempDir temp{"lock"};
    // Initialised from temp, so it must stay declared after it: members are built in declaration
    // order.
    fs::path dir = temp.path();
};

} // namespace

TEST_F(DataFolderLockTest, SecondHolderInTheSameProcessIsRefusedUntilTheFirstGoes) {
    // Kept by pointer so that reset() can release the lock halfway through the test.
    auto first = std::make_unique<DataFolderLock>(dir.string());
    EXPECT_EQ(first->status(), DataFolderLock::Status::Held);
    EXPECT_TRUE(fs::exists(dir / DataFolderLock::kFileName));
    {
        DataFolderLock second(dir.string());
        EXPECT_EQ(second.status(), DataFolderLock::Status::InUse);
        EXPECT_FALSE(second.held());
    }
    first.reset();
    DataFolderLock third(dir.string());
    EXPECT_TRUE(third.held());
}

// However the holder dies, the folder is free again: no stale lock blocks the next start.
TEST_F(DataFolderLockTest, AnotherProcessHoldsItUntilItDies) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "_exit without clean-up");
        // The child reports on ready and then waits on go. Without this handshake the parent could
        // try the folder before the child has locked it, or after the child has gone.
        int ready[2];
        int go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child drops the pipe ends it does not use: with its own go[1] open, its read would
        // never see end of file if the parent went first. It leaves by _exit, so neither the
        // fixture's destructors nor the test runner's exit work run a second time.
        if (child == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            auto* lock = new DataFolderLock(dir.string()); // never freed: no destructor runs
            const char held = lock->held() ? 'H' : '-';
            (void)!::write(ready[1], &held, 1);
            char ignored;
            (void)!::read(go[0], &ignored, 1); // until told to go, or killed
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        char held = 0;
        // Blocks until the child has tried the lock. The parent has closed its own ready[1], so a
        // child that dies early gives a read of 0 and a failed assertion, not a hang.
        ASSERT_EQ(::read(ready[0], &held, 1), 1);
        EXPECT_EQ(held, 'H');
        EXPECT_EQ(DataFolderLock(dir.string()).status(), DataFolderLock::Status::InUse);
        if (killed) {
            ::kill(child, SIGKILL);
        } else {
            (void)!::write(go[1], "x", 1);
        }
        int status = 0;
        // Reaping comes before the last check, because a signalled child may still be on its way
        // out with the lock file open.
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
    // With no file actions given, the sleeper inherits each descriptor not marked close-on-exec.
    // It is still running when the folder is tried again, so an inherited lock would show there.
    ASSERT_EQ(::posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ), 0);
    lock.reset();
    EXPECT_TRUE(DataFolderLock(dir.string()).held());
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
}

TEST_F(DataFolderLockTest, NoRoomForTheLockFileIsUnavailableNotInUse) {
    std::ofstream(dir / "file") << "x";
    // One path does not exist and the other is a plain file, so neither can contain a lock file.
    for (const fs::path& where : {dir / "missing", dir / "file"}) {
        SCOPED_TRACE(where.string());
        DataFolderLock lock(where.string());
        EXPECT_EQ(lock.status(), DataFolderLock::Status::Unavailable);
        EXPECT_FALSE(lock.reason().empty());
    }
    // Trying to lock must not create the folder as a side effect.
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // A lock file left write-protected still locks.
    std::ofstream(dir / DataFolderLock::kFileName) << "";
    fs::permissions(dir / DataFolderLock::kFileName, fs::perms::owner_read);
    EXPECT_TRUE(DataFolderLock(dir.string()).held());
}

// Whatever else sits under the lock file's name, no lock is taken and the start is refused:
// a folder or a link would let two copies in at once, and a FIFO must not stop the start.
TEST_F(DataFolderLockTest, OnlyARegularFileLocks) {
    struct Case {
        const char* name;
        std::function<bool(const fs::path&)> make; // false: cannot be made here
        const char* reason;
    };
    // Target of the link case: a regular file, so the link itself is the only ground for refusal.
    const fs::path elsewhere = dir / "elsewhere";
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { return fs::create_directory(p); },
         "glyphmill.lock is not a regular file"},
        {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
         "glyphmill.lock is not a regular file"},
        {"a link to a file",
         [&](const fs::path& p) {
             std::ofstream(elsewhere) << "";
             fs::create_symlink(elsewhere, p);
             return true;
         },
         "glyphmill.lock is not a regular file"},
        {"a link to nothing",
         [&](const fs::path& p) {
             // An open that follows links and may create files would make the target here and seem
             // to succeed.
             fs::create_symlink(dir / "nothing", p);
             return true;
         },
         "glyphmill.lock is not a regular file"},
        {"a device",
         [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
         "glyphmill.lock is not a regular file"},
        {"unreadable",
         [](const fs::path& p) {
             std::ofstream(p) << "";
             fs::permissions(p, fs::perms::none);
             return ::geteuid() != 0; // root reads it all the same
         },
         "glyphmill.lock: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path lockFile = dir / DataFolderLock::kFileName;
        fs::remove_all(lockFile);
        // Removing a link leaves its target in place, so the target is cleared separately before
        // the next case.
        fs::remove_all(elsewhere);
        if (!c.make(lockFile)) {
            std::cout << "skipped: " << c.name << " cannot be made here\n";
            continue;
        }
        // A lock stuck opening a FIFO is let go by opening its other end.
        auto lock = std::async(std::launch::async,
                               [&] { return std::make_unique<DataFolderLock>(dir.string()); });
        // Opening a FIFO can block until its other end is opened. The lock is therefore built on
        // another thread, and five seconds without a result counts as a failure.
        if (lock.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the lock waited on the file";
            // O_NONBLOCK makes this open fail at once when no reader is waiting, so the rescue
            // cannot get stuck itself. Without the rescue, get() below would wait for ever.
            const int fd = ::open(lockFile.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
            }
        }
        const std::unique_ptr<DataFolderLock> taken = lock.get();
        EXPECT_EQ(taken->status(), DataFolderLock::Status::Unavailable);
        EXPECT_EQ(taken->reason(), c.reason);
        // The message names the folder as the caller words it, here "data", not the path the lock
        // was built on.
        EXPECT_EQ(taken->refusal("data"),
                  std::string("glyphmill: cannot lock the data folder \"data\": ") + c.reason);
    }
}

TEST_F(DataFolderLockTest, TheRefusalIsTheLineOfItsCause) {
    DataFolderLock first(dir.string());
    // A held lock has nothing to refuse, so its line is empty.
    EXPECT_EQ(first.refusal("d"), "");
    DataFolderLock second(dir.string());
    EXPECT_EQ(second.refusal("d"), DataFolderLock::inUseMessage("d"));
    DataFolderLock missing((dir / "missing").string());
    // The line break in the folder name comes out as a backslash and an n, keeping the message on
    // one line.
    EXPECT_EQ(missing.refusal("d\n"),
              "glyphmill: cannot lock the data folder \"d\\n\": glyphmill.lock: No such file or "
              "directory");
}

TEST(DataFolderLockMessage, NamesTheFolderOnOnePrintableLine) {
    EXPECT_EQ(DataFolderLock::inUseMessage("/home/ann/.local/share/Quorvane/GlyphMill/"),
              "glyphmill: another copy of the game is already using the data folder "
              "\"/home/ann/.local/share/Quorvane/GlyphMill/\"");
    EXPECT_EQ(DataFolderLock::inUseMessage("saves\nnew"),
              "glyphmill: another copy of the game is already using the data folder "
              "\"saves\\nnew\"");
}

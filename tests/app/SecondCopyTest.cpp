// Runs the real glyphmill binary twice on one data folder.

#include "support/Program.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using glyph::test::slurp;

class SecondCopy : public ::testing::Test {
protected:
    void TearDown() override { stopFirst(); }

    // The first copy: a headless run long enough to outlast the test, started in the
    // background. Returns once it holds the folder (its store file is there).
    void startFirst() {
        const std::string exe = GLYPH_EXE;
        std::vector<std::string> args = {exe,  "--headless", "--data-dir",
                                         data, "--until",    "100000"};
        first = glyph::test::spawnInBackground(args, (dir / "first.err").string());
        ASSERT_GT(first, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(fs::path(data) / "glyphmill.db")) {
            int status = 0;
            ASSERT_EQ(waitpid(first, &status, WNOHANG), 0)
                << "the first copy ended early: " << slurp(dir / "first.err");
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first copy never started";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Killed, as a crash or the task manager would end it.
    void stopFirst() {
        if (first > 0) {
            kill(first, SIGKILL);
            waitpid(first, nullptr, 0);
            first = -1;
        }
    }

    // Runs the binary to its end; its exit status, with stderr in `err`.
    int run(const std::string& env, const std::vector<std::string>& args, std::string& err) {
        const glyph::test::ProgramResult r = glyph::test::runProgram(dir, GLYPH_EXE, args, env);
        err = r.err;
        return r.status;
    }

    glyph::test::TempDir temp{"second"};
    fs::path dir = temp.path();
    std::string data = (dir / "data").string();
    pid_t first = -1;
};

} // namespace

// Two copies on one data folder would overwrite each other's progress: the second does
// not start, headless or in a window, and a killed first copy does not block the next.
TEST_F(SecondCopy, DoesNotStartOnAFolderInUseAndAKilledCopyFreesIt) {
    startFirst();
    // Held still, so the store only changes if a second copy writes it (the first copy
    // saves as it plays); a stopped process keeps its lock.
    ASSERT_EQ(kill(first, SIGSTOP), 0);
    int stopped = 0;
    ASSERT_EQ(waitpid(first, &stopped, WUNTRACED), first);
    ASSERT_TRUE(WIFSTOPPED(stopped));
    const std::string before = slurp(fs::path(data) / "glyphmill.db");
    const std::string line =
        "glyphmill: another copy of the game is already using the data folder \"" + data;
    std::string err;
    EXPECT_EQ(run("", {"--headless", "--data-dir", data, "--until", "0", "--dump", "d.json"}, err),
              1);
    EXPECT_EQ(err, line + "\"\n");
    EXPECT_FALSE(fs::exists(dir / "d.json")) << "nothing runs";

    EXPECT_EQ(run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DISPLAY=",
                  {"--data-dir", data, "--until", "0"}, err),
              1);
    EXPECT_EQ(err, line + "/\"\n"); // the window names the folder with its trailing slash
    EXPECT_EQ(slurp(fs::path(data) / "glyphmill.db"), before);

    stopFirst();
    EXPECT_EQ(run("", {"--headless", "--data-dir", data, "--until", "0"}, err), 0) << err;
    EXPECT_EQ(err, "");
}

// A lock file that is no regular file takes no lock: the start is refused as a second
// copy's is, headless and in the window, never run without the lock nor left waiting.
TEST_F(SecondCopy, ALockThatCannotBeTakenStopsTheStart) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& lock, const fs::path& dir);
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }},
        {"a FIFO", [](const fs::path& lock, const fs::path&) { mkfifo(lock.c_str(), 0600); }},
        {"a link to a file",
         [](const fs::path& lock, const fs::path& dir) {
             glyph::test::spit(dir / "elsewhere", "");
             fs::create_symlink(dir / "elsewhere", lock);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directories(data);
        const fs::path lock = fs::path(data) / "glyphmill.lock";
        c.make(lock, dir);
        const std::string line = "glyphmill: cannot lock the data folder \"" + data;
        const std::string why = "\": glyphmill.lock is not a regular file\n";
        std::string err;
        EXPECT_EQ(
            run("", {"--headless", "--data-dir", data, "--until", "1", "--dump", "d.json"}, err),
            1);
        EXPECT_EQ(err, line + why);
        EXPECT_FALSE(fs::exists(dir / "d.json")) << "nothing runs";
        EXPECT_EQ(run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DISPLAY=",
                      {"--data-dir", data, "--until", "1"}, err),
                  1);
        EXPECT_EQ(err, line + "/" + why);
        EXPECT_FALSE(fs::exists(fs::path(data) / "glyphmill.db")) << "no store was made";
    }
}

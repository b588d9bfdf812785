// Level 0 played as a person plays it: the real game window on a virtual X display, the
// supply dragged from the toolbar and linked to the result with mouse drags, the window
// closed, and the win read back from the store file.
//
// The pixels are not guessed: the same scene is first laid headless at the window's size,
// the drags are played there through the same screen points (which also proves they win),
// and only then are they replayed with the mouse.
#include "platform/core/Log.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/SqliteStore.h"
#include "scene/Scene.h"
#include "support/PlayLevelZero.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 540; // the window's default size
constexpr int kHeight = 960;

using glyph::test::onPath;

// A program started in the background, killed and reaped with the object whatever
// happened to the test.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // `keepFd`, when set, is handed to the child as descriptor 3.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const fs::path& out, int keepFd = -1) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        if (keepFd >= 0) {
            posix_spawn_file_actions_adddup2(&fa, keepFd, 3);
        }
        std::vector<char*> args;
        for (const auto& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& e : env) {
            envp.push_back(const_cast<char*>(e.c_str()));
        }
        envp.push_back(nullptr);
        const int rc = posix_spawn(&pid_, args[0], &fa, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) {
            pid_ = -1;
        }
        return rc == 0;
    }

    // Asks it to stop (SIGTERM) and waits; its exit status, or -1 for a signal or a
    // program that would not stop in time (then killed).
    int stop(std::chrono::milliseconds patience) {
        if (pid_ <= 0) {
            return exited_;
        }
        ::kill(pid_, SIGTERM);
        const auto until = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < until) {
            if (reaped()) {
                return exited_;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1; // the destructor kills it
    }

    bool running() { return pid_ > 0 && !reaped(); }

private:
    bool reaped() {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) {
            return false;
        }
        pid_ = -1;
        exited_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }

    pid_t pid_ = -1;
    int exited_ = -1;
};

// The environment of this test with `set` replacing or adding variables and `drop` gone.
std::vector<std::string> environment(const std::vector<std::string>& set,
                                     const std::vector<std::string>& drop) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& s : set) {
            replaced = replaced || s.substr(0, s.find('=')) == name;
        }
        for (const auto& d : drop) {
            replaced = replaced || d == name;
        }
        if (!replaced) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

// Runs a shell command, its output as text; nullopt when it fails.
std::optional<std::string> shell(const std::string& command) {
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        return std::nullopt;
    }
    std::string out;
    char buf[256];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) {
        out.append(buf, n);
    }
    return ::pclose(p) == 0 ? std::optional(out) : std::nullopt;
}

// levelCompleted[0] of the saved player data, read without writing the file; -1 when
// there is none (yet).
int storedLevelZero(const fs::path& db) {
    sqlite3* h = nullptr;
    int result = -1;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(h, 1000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT value FROM kv WHERE key = 'UserData'", -1, &st,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const json data = json::parse(text ? text : "", nullptr, false);
            if (data.is_object() && data.contains("levelCompleted") &&
                data["levelCompleted"].is_array() && !data["levelCompleted"].empty()) {
                result = data["levelCompleted"][0].get<int>();
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return result;
}

std::optional<glyph::test::LevelZeroPlay> planLevelZero(const std::string& assetsDir,
                                                        std::string& why) {
    glyph::HeadlessConfig config;
    config.assetsDir = assetsDir;
    config.width = kWidth;
    config.height = kHeight;
    glyph::HeadlessBackend b(config);
    b.world().log().setSink(nullptr);
    glyph::SceneContext scene{b.world(), b.screenSize(), &b.hooks()};
    if (auto error = glyph::buildScene(scene)) {
        why = *error;
        return std::nullopt;
    }
    b.step();
    return glyph::test::playLevelZero(b, why);
}

// The xdotool words for a slow mouse drag inside the window: pixels from its top-left.
std::string mouseDrag(const std::string& window, const glyph::test::Drag& d) {
    const auto at = [&](glyph::Vec2 p) {
        return "mousemove --window " + window + " " + std::to_string(static_cast<int>(p.x)) + " " +
               std::to_string(kHeight - static_cast<int>(p.y)) + " ";
    };
    std::string words = at(d.from) + "sleep 0.15 mousedown 1 sleep 0.1 ";
    constexpr int kSteps = 20;
    for (int i = 1; i <= kSteps; ++i) {
        words += at(d.from + (d.to - d.from) * (static_cast<float>(i) / kSteps)) + "sleep 0.03 ";
    }
    // Rests on the end point as the headless drag does, so the dragged copy catches up.
    return words + "sleep 0.6 mouseup 1 sleep 1";
}

TEST(RealWindow, LevelZeroPlayedWithTheMouseIsWonAndSaved) {
    const auto xvfb = onPath("Xvfb");
    const auto xdotool = onPath("xdotool");
    if (!xvfb || !xdotool) {
        GTEST_SKIP() << "needs Xvfb and xdotool (tools/install-deps.sh --tests installs them)";
    }
    const fs::path exe = GLYPH_EXE;
    const auto started = std::chrono::steady_clock::now();

    std::string why;
    const auto plan = planLevelZero((exe.parent_path() / "assets").string(), why);
    ASSERT_TRUE(plan) << why;

    glyph::test::TempDir temp("real_window");
    temp.keepIfTheTestFails();
    const fs::path dir = temp.path();
    fs::create_directories(dir / "data");

    const glyph::test::VirtualDisplay server(kWidth + 100, kHeight + 100);
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    const std::string display = server.name();

    // The game, with its own fresh data folder; --until closes it should the test hang.
    Child game;
    ASSERT_TRUE(game.start(
        {exe.string(), "--data-dir", (dir / "data").string(), "--size",
         std::to_string(kWidth) + "x" + std::to_string(kHeight), "--until", "50"},
        // On X the window loads the desktop's libraries (D-Bus, the GL driver), which keep
        // allocations until exit; the game's own leaks are checked by every other test.
        environment({"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                     "ASAN_OPTIONS=detect_leaks=0"},
                    {"WAYLAND_DISPLAY"}),
        dir / "game.log"));
    const std::string x = "DISPLAY=" + display + " timeout 20 " + glyph::test::shellQuote(*xdotool);
    const auto found = shell(x + " search --sync --onlyvisible --name '^GlyphMill$' 2>/dev/null");
    ASSERT_TRUE(found && !found->empty())
        << "no game window: " << glyph::test::slurp(dir / "game.log");
    const std::string window = found->substr(0, found->find('\n'));
    std::this_thread::sleep_for(500ms); // the first frames: the level starts

    ASSERT_TRUE(shell(x + " " + mouseDrag(window, plan->supply)))
        << "xdotool failed on the first drag";
    ASSERT_TRUE(shell(x + " " + mouseDrag(window, plan->link))) << "xdotool failed on the link";

    // The win is saved as it happens; give the game a few seconds under a loaded machine.
    const fs::path db = dir / "data" / "glyphmill.db";
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (storedLevelZero(db) != 1 && std::chrono::steady_clock::now() < deadline &&
           game.running()) {
        std::this_thread::sleep_for(100ms);
    }
    // For a look at what the window showed: the game's own F12 picture, copied out.
    if (const char* keep = std::getenv("GLYPH_REAL_WINDOW_SHOT")) {
        shell(x + " key F12 sleep 0.5");
        for (const auto& entry : fs::directory_iterator(dir / "data")) {
            if (entry.path().extension() == ".png") {
                fs::copy_file(entry.path(), keep, fs::copy_options::overwrite_existing);
            }
        }
    }

    // Closing the window: SDL turns the terminate signal into the same quit event as the
    // window's close button, after which the game saves and exits cleanly.
    EXPECT_EQ(game.stop(10s), 0) << glyph::test::slurp(dir / "game.log");

    ASSERT_TRUE(fs::exists(db)) << glyph::test::slurp(dir / "game.log");
    glyph::Log log;
    log.setSink(nullptr);
    const std::unique_ptr<glyph::SqliteStore> store = glyph::SqliteStore::open(db.string(), log);
    ASSERT_FALSE(store->fellBack()) << db;
    const json data = json::parse(store->getString("UserData", "{}"), nullptr, false);
    ASSERT_TRUE(data.is_object() && data.contains("levelCompleted"))
        << store->getString("UserData") << "\n"
        << glyph::test::slurp(dir / "game.log");
    EXPECT_EQ(data["levelCompleted"][0], 1) << data.dump();
    EXPECT_EQ(data["isFirstPlay"], false);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
}

} // namespace

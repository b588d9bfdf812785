#pragma once

// Running the real binary from a test, and the small file chores around it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace glyph::test {

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void spit(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// One word for the shell, whatever it holds.
inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// A program found on PATH, or nothing.
inline std::optional<std::string> onPath(const char* name) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        start = end + 1;
    }
    return std::nullopt;
}

struct ProgramResult {
    int status = -1; // exit status; -1 when it did not exit (a signal)
    std::string out;
    std::string err;
};

// Runs `exe args...` in `dir` (which takes its stdout and stderr files), with `env` put in
// front of the command ("NAME=value ..."). One that hangs is stopped after a minute
// (status 124), and killed ten seconds later if it will not stop (status 137).
inline ProgramResult runProgram(const std::filesystem::path& dir, const std::string& exe,
                                const std::vector<std::string>& args, const std::string& env = "") {
    std::string cmd =
        "cd " + shellQuote(dir.string()) + " && " + env + " timeout -k 10 60 " + shellQuote(exe);
    for (const auto& a : args) {
        cmd += " " + shellQuote(a);
    }
    cmd += " >" + shellQuote((dir / "stdout").string()) + " 2>" +
           shellQuote((dir / "stderr").string());
    const int raw = std::system(cmd.c_str());
    ProgramResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir / "stdout");
    r.err = slurp(dir / "stderr");
    return r;
}

// Starts `argv` (the program first) in the background with this process's environment,
// its output thrown away and its errors written to `errPath`; its pid, or -1.
inline pid_t spawnInBackground(const std::vector<std::string>& argv,
                               const std::string& errPath = "/dev/null") {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &io, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    return rc == 0 ? pid : -1;
}

} // namespace glyph::test

#pragma once

// A virtual X display (Xvfb) for the tests that need a real window.

#include "support/Program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace glyph::test {

// A virtual X display (Xvfb) for the life of the object; name() is empty when it could not
// be started.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height) {
        const auto xvfb = onPath("Xvfb");
        int ready[2];
        if (!xvfb || ::pipe2(ready, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, ready[1], 3);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const char* args[] = {xvfb->c_str(),  "-displayfd", "3",   "-screen", "0",
                              screen.c_str(), "-nolisten",  "tcp", nullptr};
        const int rc = posix_spawn(&pid_, xvfb->c_str(), &fa, nullptr,
                                   const_cast<char* const*>(args), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(ready[1]);
        if (rc != 0) {
            pid_ = -1;
            ::close(ready[0]);
            return;
        }
        // Xvfb writes its display number once it takes connections.
        std::string number;
        pollfd pfd{ready[0], POLLIN, 0};
        while (::poll(&pfd, 1, 15000) > 0) {
            char c = 0;
            if (::read(ready[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            number += c;
        }
        ::close(ready[0]);
        if (!number.empty()) {
            name_ = ":" + number;
        }
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

} // namespace glyph::test

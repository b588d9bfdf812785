/*
 * Chooses the folder the player's pictures go to and writes each picture there as a new file. The
 * choice runs from the environment through picturesFolder, which reads the user-dirs.dirs text and
 * passes it to xdgPicturesDir; whatever yields nothing on the way ends at the data folder.
 * keepNewFile stands apart and takes the folder as an argument, so an empty choice comes back from
 * it as an error. Nothing is remembered between calls.
 */
#include "platform/services/PictureFolder.h"

#include "base/ReadFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace glyph {

namespace {

bool absolute(const char* path) {
    return path && path[0] == '/';
}

// A double-quoted shell word: a backslash takes the next character as it is.
std::optional<std::string> quoted(std::string_view v) {
    if (v.size() < 2 || v.front() != '"') {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            out += v[++i];
        } else if (v[i] == '"') {
            // Whatever follows the closing quote is ignored, so a trailing remark on the line does
            // no harm.
            return out;
        } else {
            out += v[i];
        }
    }
    return std::nullopt; // unclosed
}

std::string withoutTrailingSlashes(std::string p) {
    // The size test keeps the root: "///" comes down to "/", not to an empty string.
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    return p;
}

} // namespace

std::optional<std::string> xdgPicturesDir(std::string_view userDirs, std::string_view home) {
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    std::optional<std::string> found;
    std::size_t start = 0;
    while (start < userDirs.size()) {
        std::size_t end = userDirs.find('\n', start);
        if (end == std::string_view::npos) {
            end = userDirs.size();
        }
        std::string_view line = userDirs.substr(start, end - start);
        // For a last line without a newline this lands past the end of the text, which ends the
        // loop.
        start = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        while (!line.empty() &&
               (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        if (!line.starts_with(kKey)) {
            continue;
        }
        found.reset(); // the last line that sets it counts
        std::optional<std::string> value = quoted(line.substr(kKey.size()));
        // The earlier result is already gone here, so an unusable later line leaves nothing rather
        // than bringing back the line before it.
        if (!value) {
            continue;
        }
        std::string path = *value;
        // Only the whole word counts: "$HOMES/a" is not expanded and is dropped below as relative.
        // With home "/home/u", "$HOME/Pictures" loses its first five characters and becomes
        // "/home/u/Pictures".
        if (path == "$HOME" || path.starts_with("$HOME/")) {
            if (home.empty() || home.front() != '/') {
                continue;
            }
            path = std::string(home) + path.substr(5);
        }
        path = withoutTrailingSlashes(path);
        // Both sides are compared without trailing slashes, so "$HOME/" is still recognised as the
        // home folder itself.
        if (path.empty() || path.front() != '/' ||
            path == withoutTrailingSlashes(std::string(home))) {
            continue;
        }
        found = path;
    }
    return found;
}

std::string picturesFolder(const char* xdgConfigHome, const char* home,
                           const std::string& dataDir) {
    namespace fs = std::filesystem;
    // A null or relative home becomes empty; lines built on "$HOME" are then skipped, while
    // absolute ones still count.
    const std::string homeDir = absolute(home) ? home : "";
    fs::path config;
    if (absolute(xdgConfigHome)) {
        config = xdgConfigHome;
    } else if (!homeDir.empty()) {
        config = fs::path(homeDir) / ".config";
    }
    if (!config.empty()) {
        if (auto text = readRegularFile(config / "user-dirs.dirs")) {
            if (auto dir = xdgPicturesDir(*text, homeDir)) {
                return *dir;
            }
        }
    }
    return dataDir;
}

std::string picturesFolderOfEnvironment(const std::string& dataDir) {
    return picturesFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), dataDir);
}

PictureSaved keepNewFile(const std::string& folder, const std::string& name,
                         std::string_view bytes) {
    namespace fs = std::filesystem;
    PictureSaved out;
    if (folder.empty()) {
        out.error = kNoPictureFolder;
        return out;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Whether the folder is there decides, not `ec`, which only supplies the reason for the
    // message.
    if (!fs::is_directory(folder)) {
        out.error = "cannot make the folder " + folder +
                    (ec ? ": " + ec.message() : std::string(": it is not a folder"));
        return out;
    }
    const fs::path dir(folder);
    const std::string stem = fs::path(name).stem().string();
    const std::string extension = fs::path(name).extension().string();
    constexpr int kMostTries = 1000;
    for (int n = 1; n <= kMostTries; ++n) {
        // For "shot.png" the tries are "shot.png", "shot-2.png" and so on up to "shot-1000.png".
        const std::string file =
            (dir / (n == 1 ? name : stem + "-" + std::to_string(n) + extension)).string();
        // O_EXCL makes the test for an existing name and the creation one step, so another process
        // cannot slip a file in between.
        const int fd =
            ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue; // taken: the next name, never this file
            }
            out.error = "cannot write " + file + ": " + std::strerror(errno);
            return out;
        }
        std::size_t done = 0;
        int err = 0;
        // One write may take only part of the bytes; `done` carries on from there, and an
        // interrupted call is repeated from the same place.
        while (done < bytes.size()) {
            const ssize_t k = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (k < 0) {
                if (errno == EINTR) {
                    continue;
                }
                err = errno;
                break;
            }
            done += static_cast<std::size_t>(k);
        }
        // Closing can report a write error that came late, so it counts as a failure too, but an
        // earlier error keeps its place in the message.
        if (::close(fd) != 0 && err == 0) {
            err = errno;
        }
        if (err != 0) {
            ::unlink(file.c_str()); // no half picture left behind
            out.error = "cannot write " + file + ": " + std::strerror(err);
            return out;
        }
        out.ok = true;
        out.where = file;
        return out;
    }
    out.error = "cannot write " + (dir / name).string() + ": every name for it is taken";
    return out;
}

} // namespace glyph

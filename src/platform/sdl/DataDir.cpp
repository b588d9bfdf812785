#include "platform/sdl/DataDir.h"

#include "platform/core/Log.h"
#include "platform/services/SqliteStore.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace glyph {

namespace {

// SDL builds the folder from XDG_DATA_HOME whenever it is set, so an empty one would put
// it at the filesystem root. A value that is not an absolute path counts as unset; it is
// put back once SDL has answered.
class XdgGuard {
public:
    XdgGuard() {
        const char* v = std::getenv("XDG_DATA_HOME");
        if (v && v[0] != '/') {
            saved_ = v;
            unsetenv("XDG_DATA_HOME");
        }
    }
    ~XdgGuard() {
        if (saved_) {
            setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        }
    }
    XdgGuard(const XdgGuard&) = delete;
    XdgGuard& operator=(const XdgGuard&) = delete;

private:
    std::optional<std::string> saved_;
};

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

} // namespace

std::string DataDir::resolve(const std::string& override, Log& log) {
    namespace fs = std::filesystem;
    if (!override.empty()) {
        std::error_code ec;
        fs::create_directories(override, ec);
        if (!fs::is_directory(override, ec)) {
            log.error("data folder \"" + override + "\" cannot be made");
            return {};
        }
        return withSlash(override);
    }
    std::string dir;
    {
        XdgGuard guard;
        const char* home = std::getenv("HOME");
        if (!std::getenv("XDG_DATA_HOME") && (!home || home[0] != '/')) {
            // Same reason: SDL would build "/.local/share/..." from an empty HOME.
            log.error("no data folder: neither XDG_DATA_HOME nor HOME is an absolute path; "
                      "progress is kept in memory (use --data-dir)");
            return {};
        }
        char* pref = SDL_GetPrefPath(kOrganisation, kApplication);
        if (pref) {
            dir = pref;
            SDL_free(pref);
        }
    }
    if (dir.empty()) {
        log.error(std::string("no data folder: ") + SDL_GetError() +
                  "; progress is kept in memory (use --data-dir)");
        return {};
    }
    return withSlash(dir);
}

std::unique_ptr<SqliteStore> DataDir::openStore(const std::string& dir, Log& log) {
    if (dir.empty()) {
        return SqliteStore::open(":memory:", log);
    }
    return SqliteStore::open((std::filesystem::path(dir) / kStoreFileName).string(), log);
}

} // namespace glyph

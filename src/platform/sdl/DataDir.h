#pragma once

#include <memory>
#include <string>

namespace glyph {

class Log;
class SqliteStore;

// Where the window keeps the player's data: the --data-dir folder when given, else SDL's
// per-user folder (~/.local/share/Quorvane/GlyphMill/ on Linux).
class DataDir {
public:
    // The same file name as a scripted run, so one --data-dir serves both.
    static constexpr const char* kStoreFileName = "glyphmill.db";
    static constexpr const char* kOrganisation = "Quorvane";
    static constexpr const char* kApplication = "GlyphMill";

    // The folder, created if missing, with a trailing '/'. Empty (with an error line) when
    // no folder can be found or made.
    static std::string resolve(const std::string& override, Log& log);
    // The store file in `dir`; an empty `dir` gives a store that lives in memory.
    static std::unique_ptr<SqliteStore> openStore(const std::string& dir, Log& log);
};

} // namespace glyph

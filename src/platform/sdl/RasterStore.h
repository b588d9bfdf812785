#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace glyph {

class Log;

// Rasters kept on disk between runs, so that a returning player's first frame reads its
// pictures instead of drawing them again. One file per raster, named by a hash of its key
// and holding the key itself, its size, pixel format and a checksum of the pixels: a file
// that is not whole, or that belongs to another key, is no raster. Any thread may load and
// save at once (a save writes aside, then renames in place). It is a cache: whatever goes
// wrong with a file costs a redrawing, never a wrong picture.
class RasterStore {
public:
    // `dir` is made when missing. A folder that cannot be made turns the store off, with
    // one info line. Past `budget` bytes, the least recently saved rasters are removed.
    RasterStore(std::string dir, Log& log, std::uint64_t budget = kDefaultBudget);
    RasterStore(const RasterStore&) = delete;
    RasterStore& operator=(const RasterStore&) = delete;

    static constexpr std::uint64_t kDefaultBudget = 32u << 20;

    bool usable() const { return usable_; }
    const std::string& dir() const { return dir_; }

    // The raster saved under `key`, as a new surface; null when there is none or its file
    // is not whole (which is then removed).
    SDL_Surface* load(std::string_view key) const;
    // Keeps `s` (32 bits a pixel) under `key`; false when it cannot be written.
    bool save(std::string_view key, const SDL_Surface& s) const;
    // Drops every raster when `library` (a name of the caller's) was last seen here in
    // other `versions` than now: what another version of it drew. Only a caller that has
    // the library loaded can tell, so this is asked once it is.
    void keepOnlyDrawnBy(std::string_view library, std::string_view versions) const;
    // The file `key` is kept in.
    std::string pathOf(std::string_view key) const;

    // 64-bit FNV-1a: names files after keys, and keys after the text they are drawn from.
    static std::uint64_t hash(std::string_view bytes, std::uint64_t seed = 0xcbf29ce484222325ull);

private:
    // Removes half-written files and, past the budget, the least recently saved rasters.
    void trim(std::uint64_t budget);

    std::string dir_;
    bool usable_ = false;
};

} // namespace glyph

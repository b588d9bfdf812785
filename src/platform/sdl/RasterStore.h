#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace glyph {

class Log;

// Rasters kept on disk between runs, so that a returning player's first frame reads its
// pictures instead of drawing them again. One file per raster, named by a hash of its key
// and holding the key itself, its size, pixel format and a checksum of all of it: a file
// that is not whole, or that belongs to another key, is no raster. Any thread may load and
// save at once (a save writes aside, then renames in place). It is a cache: whatever is
// found in its folder costs at most a redrawing, never a wrong picture, a hang, a write
// through a link or a file outside the folder, and it never takes the disk space the
// player's record needs.
class RasterStore {
public:
    // Bytes free for the game on the folder's disk now (0 when that cannot be told).
    using FreeSpace = std::function<std::uint64_t()>;

    // `dir` is made when missing. A folder that cannot be made, or that is a link or not a
    // folder, turns the store off with one info line. Past `budget` bytes the least
    // recently saved rasters are removed, and as many more as give its disk `kFreeMargin`
    // free. `freeSpace` reads the disk (its default asks the system).
    RasterStore(std::string dir, Log& log, std::uint64_t budget = kDefaultBudget,
                FreeSpace freeSpace = {});
    ~RasterStore();
    RasterStore(const RasterStore&) = delete;
    RasterStore& operator=(const RasterStore&) = delete;

    static constexpr std::uint64_t kDefaultBudget = 32u << 20;
    // Free space the cache never writes into, so the record's saves always find room: a
    // save of the record rewrites a few pages of a store that stays under a few hundred KB,
    // beside a journal as big as the pages it changes; the analytics notes and the log
    // grow a little too. 8 MiB is ten times all of that, and a quarter of the budget.
    static constexpr std::uint64_t kFreeMargin = 8u << 20;
    // The largest raster file read: the largest picture made (4096 × 4096) and its key.
    static constexpr std::uint64_t kMaxPixels = 1u << 24;
    static constexpr std::uint64_t kMaxKey = 1u << 16;
    // A stamp of what drew the rasters is a line of versions: past this it is no stamp.
    static constexpr std::size_t kMaxStamp = 4096;

    bool usable() const { return usable_; }
    const std::string& dir() const { return dir_; }

    // The raster saved under `key`, as a new surface; null when there is none or its file
    // is not whole (which is then removed).
    SDL_Surface* load(std::string_view key) const;
    // Keeps `s` (ABGR8888 or ARGB8888, the formats the game draws) under `key`; false when
    // it is not kept: cannot be written, too big, too little free space, or after
    // dropAll().
    bool save(std::string_view key, const SDL_Surface& s) const;
    // Drops every raster when `library` (a name of the caller's) was last seen here in
    // other `versions` than now: what another version of it drew. Only a caller that has
    // the library loaded can tell, so this is asked once it is.
    void keepOnlyDrawnBy(std::string_view library, std::string_view versions) const;
    // Removes every raster from disk and saves none for the rest of the run: for when the
    // record cannot be saved for want of space. True when a file was removed.
    bool dropAll();
    // The file `key` is kept in.
    std::string pathOf(std::string_view key) const;

    // 64-bit FNV-1a: names files after keys, and keys after the text they are drawn from.
    static std::uint64_t hash(std::string_view bytes, std::uint64_t seed = 0xcbf29ce484222325ull);

private:
    std::string nameOf(std::string_view key) const;
    // Removes half-written files and the least recently saved rasters past the budget or
    // while the disk has less than its margin free; true when that removed any.
    bool trim(std::uint64_t budget) const;
    // Removes every raster; true when one was.
    bool removeRasters() const;
    std::uint64_t freeBytes() const;

    std::string dir_;
    // Every file is opened, made, renamed and removed relative to this folder, so nothing
    // reaches outside it even if its path changes while the game runs.
    int dirFd_ = -1;
    bool usable_ = false;
    FreeSpace freeSpace_;
    std::atomic<bool> saving_{true};
};

} // namespace glyph

/*
 * Keeps rasters as files that can be checked from their own bytes. save() writes a header, the key
 * and the pixel rows to a side file and renames it into place; load() reads the same layout back
 * and gives a surface only if the length, key and checksum all agree. The constructor settles
 * whether the folder can be used, which load(), save() and keepOnlyDrawnBy() test first, and trims
 * it once. After that no member changes, so the const methods share only the files and an atomic
 * counter.
 */
#include "platform/sdl/RasterStore.h"

#include "platform/core/Log.h"

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace glyph {

namespace {

namespace fs = std::filesystem;

// The first bytes of each raster file; load() removes a file that starts with anything else.
constexpr char kMagic[8] = {'G', 'M', 'R', 'A', 'S', 'T', '1', '\n'};
constexpr const char* kSuffix = ".raster";
constexpr const char* kAside = ".aside";
constexpr const char* kDrawer = ".drawer";
// Far past any raster the game makes: a bigger header is a broken file.
constexpr std::uint32_t kMaxSide = 1u << 14;
// Bounds what load() allocates for a key before it has read one.
constexpr std::uint32_t kMaxKey = 1u << 16;

// Written to disk as it lies in memory, so a change of fields changes the file layout. The key
// follows, then the rows without padding: a 10-byte key and a 4 × 2 raster take 28 + 10 + 32 = 70
// bytes.
struct Header {
    char magic[8];
    std::uint32_t keyLength, w, h, format, crc;
};

// Reads all of `n` bytes; false on an error or an early end.
bool readAll(int fd, void* into, std::size_t n) {
    auto* at = static_cast<char*>(into);
    while (n > 0) {
        const ssize_t got = ::read(fd, at, n);
        // A signal came before any byte was read: try again, this is no failure.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        at += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// write() may take fewer bytes than it is given, so this goes on from where it stopped until all
// are out.
bool writeAll(int fd, const void* from, std::size_t n) {
    const auto* at = static_cast<const char*>(from);
    while (n > 0) {
        const ssize_t put = ::write(fd, at, n);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        at += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

std::uint64_t RasterStore::hash(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended, which would change the hash
        // where char is signed.
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    return h;
}

RasterStore::RasterStore(std::string dir, Log& log, std::uint64_t budget) : dir_(std::move(dir)) {
    // pathOf() and the stamp file append names straight to dir_, so it has to end in a slash.
    if (!dir_.empty() && dir_.back() != '/') {
        dir_ += '/';
    }
    std::error_code ec;
    fs::create_directories(dir_, ec);
    usable_ = !dir_.empty() && fs::is_directory(dir_, ec);
    if (!usable_) {
        log.info("pictures are not kept between runs: " + dir_ + " cannot be made" +
                 (ec ? " (" + ec.message() + ")" : std::string()));
        return;
    }
    trim(budget);
}

std::string RasterStore::pathOf(std::string_view key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash(key)));
    return dir_ + name + kSuffix;
}

SDL_Surface* RasterStore::load(std::string_view key) const {
    if (!usable_) {
        return nullptr;
    }
    const std::string path = pathOf(key);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    SDL_Surface* s = nullptr;
    bool broken = true;
    Header head{};
    struct stat st {};
    std::string stored;
    // The sides are bounded before they are multiplied, and the length must match exactly, so a
    // cut or overlong file fails before any pixel memory is taken.
    if (::fstat(fd, &st) == 0 && readAll(fd, &head, sizeof head) &&
        std::memcmp(head.magic, kMagic, sizeof kMagic) == 0 && head.keyLength <= kMaxKey &&
        head.w > 0 && head.h > 0 && head.w <= kMaxSide && head.h <= kMaxSide &&
        SDL_BITSPERPIXEL(head.format) == 32 &&
        static_cast<std::uint64_t>(st.st_size) ==
            sizeof head + head.keyLength + std::uint64_t{head.w} * head.h * 4) {
        stored.resize(head.keyLength);
        if (readAll(fd, stored.data(), stored.size())) {
            if (stored != key) {
                broken = false; // another key of the same hash: not ours to remove
            } else {
                s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(head.w),
                                                   static_cast<int>(head.h), 32, head.format);
                const std::size_t row = std::size_t{head.w} * 4;
                bool whole = s != nullptr;
                // Row by row, because a surface's pitch may be wider than the w * 4 bytes stored
                // for each row.
                for (int y = 0; whole && y < s->h; ++y) {
                    whole = readAll(fd, static_cast<char*>(s->pixels) + y * s->pitch, row);
                }
                std::uint32_t crc = 0;
                // The checksum runs on from row to row over the pixel bytes alone, just as save()
                // computes it; padding at a row's end never counts.
                for (int y = 0; whole && y < s->h; ++y) {
                    crc = static_cast<std::uint32_t>(
                        crc32_z(crc, static_cast<const Bytef*>(s->pixels) + y * s->pitch, row));
                }
                if (!whole || crc != head.crc) {
                    if (s) {
                        SDL_FreeSurface(s);
                    }
                    s = nullptr;
                } else {
                    broken = false;
                }
            }
        }
    }
    ::close(fd);
    // `broken` starts out true and is cleared in two cases only: the raster was read whole, or the
    // file holds another key.
    if (broken) {
        ::unlink(path.c_str());
    }
    return s;
}

bool RasterStore::save(std::string_view key, const SDL_Surface& s) const {
    // Turns away what load() would reject, so no file is written just to be removed on its next
    // reading.
    if (!usable_ || s.w <= 0 || s.h <= 0 || s.format->BitsPerPixel != 32 ||
        static_cast<std::uint32_t>(s.w) > kMaxSide || static_cast<std::uint32_t>(s.h) > kMaxSide ||
        key.size() > kMaxKey) {
        return false;
    }
    // With the process id this gives each save its own side file, such as
    // <hash>.raster.812-0.aside, so two threads saving the same key do not write into one file.
    static std::atomic<unsigned> serial{0};
    const std::string path = pathOf(key);
    const std::string aside = path + "." + std::to_string(::getpid()) + "-" +
                              std::to_string(serial.fetch_add(1)) + kAside;
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(s.w) * 4;
    std::uint32_t crc = 0;
    for (int y = 0; y < s.h; ++y) {
        crc = static_cast<std::uint32_t>(
            crc32_z(crc, static_cast<const Bytef*>(s.pixels) + y * s.pitch, row));
    }
    Header head{};
    std::memcpy(head.magic, kMagic, sizeof kMagic);
    head.keyLength = static_cast<std::uint32_t>(key.size());
    head.w = static_cast<std::uint32_t>(s.w);
    head.h = static_cast<std::uint32_t>(s.h);
    head.format = s.format->format;
    head.crc = crc;
    bool ok = writeAll(fd, &head, sizeof head) && writeAll(fd, key.data(), key.size());
    for (int y = 0; ok && y < s.h; ++y) {
        ok = writeAll(fd, static_cast<const char*>(s.pixels) + y * s.pitch, row);
    }
    // close() can report a write error too, and it stands first so that the descriptor is closed
    // even when `ok` is already false.
    ok = ::close(fd) == 0 && ok;
    // Both names are in the same folder, so the rename swaps the file in one step: a load()
    // meanwhile opens the old file or the new one, not a half-written one.
    if (ok && ::rename(aside.c_str(), path.c_str()) == 0) {
        return true;
    }
    ::unlink(aside.c_str());
    return false;
}

// The versions last seen are kept as text in <dir>/<library>.drawer, one file for each library
// name.
void RasterStore::keepOnlyDrawnBy(std::string_view library, std::string_view versions) const {
    if (!usable_) {
        return;
    }
    const std::string stamp = dir_ + std::string(library) + kDrawer;
    std::string seen;
    if (std::ifstream in{stamp, std::ios::binary}) {
        seen.assign(std::istreambuf_iterator<char>(in), {});
    } else {
        seen = versions; // the first time: what is here was drawn by this run
    }
    if (seen != versions) {
        std::error_code ec;
        for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code e;
            if (it->path().extension() == kSuffix) {
                fs::remove(it->path(), e);
            }
        }
    }
    // The stamp is written after the removals: a run stopped in between still finds the old
    // versions next time and removes the rest.
    if (seen != versions || !fs::exists(stamp)) {
        std::ofstream(stamp, std::ios::binary | std::ios::trunc) << versions;
    }
}

void RasterStore::trim(std::uint64_t budget) {
    struct File {
        fs::path path;
        std::uint64_t bytes = 0;
        fs::file_time_type saved;
    };
    std::vector<File> files;
    std::uint64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code e;
        if (p.extension() == kAside) {
            fs::remove(p, e); // a save cut short: the folder is this run's alone
            continue;
        }
        if (p.extension() != kSuffix || !it->is_regular_file(e)) {
            continue;
        }
        File f{p, it->file_size(e), it->last_write_time(e)};
        if (!e) {
            total += f.bytes;
            files.push_back(std::move(f));
        }
    }
    if (total <= budget) {
        return;
    }
    // Oldest first, until the total fits: three files of 12 MiB against a budget of 32 MiB lose
    // the oldest one and stay at 24 MiB.
    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return a.saved < b.saved; });
    for (const File& f : files) {
        if (total <= budget) {
            break;
        }
        std::error_code e;
        // Only a file really removed lowers the total; if one cannot be, the next oldest goes as
        // well.
        if (fs::remove(f.path, e)) {
            total -= f.bytes;
        }
    }
}

} // namespace glyph

#include "platform/sdl/RasterStore.h"

#include "platform/core/Log.h"

#include <zlib.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace glyph {

namespace {

namespace fs = std::filesystem;

// 2: the header's row length, and a checksum over the header and key too. Files of 1 are
// no rasters now and go when first read.
constexpr char kMagic[8] = {'G', 'M', 'R', 'A', 'S', 'T', '2', '\n'};
constexpr std::string_view kSuffix = ".raster";
constexpr std::string_view kAside = ".aside";
constexpr std::string_view kDrawer = ".drawer";
constexpr std::uint32_t kMaxSide = 1u << 14;

struct Header {
    char magic[8];
    std::uint32_t keyLength, w, h, format, pitch, crc;
};
static_assert(sizeof(Header) == 32);

bool formatWeDraw(std::uint32_t format) {
    // SDL_image's rasters and SDL_ttf's.
    return format == SDL_PIXELFORMAT_RGBA32 || format == SDL_PIXELFORMAT_ARGB8888;
}

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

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

// `name` in the folder, for reading, when it is a regular file there: never through a
// link, and never waiting on a FIFO or a device. -1 otherwise (errno ENOENT when missing).
int openRegular(int dirFd, const std::string& name, struct stat& st) {
    const int fd =
        ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Removes `name` from the folder when it is a regular file there; anything else is left.
bool removeRegular(int dirFd, const std::string& name) {
    struct stat st {};
    return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           ::unlinkat(dirFd, name.c_str(), 0) == 0;
}

// Writes `name` in the folder as a new file that `write` fills, renamed over the old one:
// a link or a FIFO of that name is replaced, never written through, and a cut leaves the
// old file or the new one.
template <class Write> bool writeReplacing(int dirFd, const std::string& name, Write write) {
    static std::atomic<unsigned> serial{0};
    const std::string aside = name + "." + std::to_string(::getpid()) + "-" +
                              std::to_string(serial.fetch_add(1)) + std::string(kAside);
    const int fd =
        ::openat(dirFd, aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = write(fd);
    ok = ::close(fd) == 0 && ok;
    if (ok && ::renameat(dirFd, aside.c_str(), dirFd, name.c_str()) == 0) {
        return true;
    }
    ::unlinkat(dirFd, aside.c_str(), 0);
    return false;
}

// Calls `each(name, stat)` for every regular file in the folder.
template <class Each> void forEachFile(int dirFd, Each each) {
    // A description of its own: listings on two threads do not share a position.
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!d) {
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    while (const dirent* e = ::readdir(d)) {
        struct stat st {};
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
            each(std::string(e->d_name), st);
        }
    }
    ::closedir(d);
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

RasterStore::RasterStore(std::string dir, Log& log, std::uint64_t budget, FreeSpace freeSpace)
    : dir_(std::move(dir)), freeSpace_(std::move(freeSpace)) {
    std::string bare = dir_;
    while (bare.size() > 1 && bare.back() == '/') {
        bare.pop_back(); // a trailing slash would follow a link
    }
    if (!dir_.empty() && dir_.back() != '/') {
        dir_ += '/';
    }
    std::error_code ec;
    if (!bare.empty()) {
        fs::create_directories(fs::path(bare).parent_path(), ec);
        if (::mkdir(bare.c_str(), 0755) != 0 && errno != EEXIST) {
            ec = std::error_code(errno, std::generic_category());
        }
        // Only a folder of the game's own: a link to another folder would have the trim
        // below remove files there.
        dirFd_ = ::open(bare.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    usable_ = dirFd_ >= 0;
    if (!usable_) {
        struct stat st {};
        const bool there = !bare.empty() && ::lstat(bare.c_str(), &st) == 0;
        if (there && !S_ISDIR(st.st_mode)) {
            log.info("pictures are not kept between runs: " + dir_ +
                     (S_ISLNK(st.st_mode) ? " is a link" : " is not a folder"));
        } else {
            log.info("pictures are not kept between runs: " + dir_ + " cannot be made" +
                     (ec ? " (" + ec.message() + ")" : std::string()));
        }
        return;
    }
    if (trim(budget)) {
        log.info("pictures kept between runs: the oldest removed to keep " +
                 std::to_string(kFreeMargin >> 20) + " MiB free on the disk of " + dir_);
    }
}

RasterStore::~RasterStore() {
    if (dirFd_ >= 0) {
        ::close(dirFd_);
    }
}

std::uint64_t RasterStore::freeBytes() const {
    if (freeSpace_) {
        return freeSpace_();
    }
    struct statvfs vfs {};
    if (::fstatvfs(dirFd_, &vfs) != 0) {
        return 0;
    }
    return std::uint64_t{vfs.f_bavail} * vfs.f_frsize;
}

std::string RasterStore::nameOf(std::string_view key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash(key)));
    return name + std::string(kSuffix);
}

std::string RasterStore::pathOf(std::string_view key) const {
    return dir_ + nameOf(key);
}

SDL_Surface* RasterStore::load(std::string_view key) const {
    if (!usable_) {
        return nullptr;
    }
    const std::string name = nameOf(key);
    struct stat st {};
    const int fd = openRegular(dirFd_, name, st);
    if (fd < 0) {
        return nullptr; // missing, or no file of ours: a save replaces it
    }
    SDL_Surface* s = nullptr;
    bool broken = true;
    Header head{};
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size >= sizeof head && size <= sizeof head + kMaxKey + 4 * kMaxPixels &&
        readAll(fd, &head, sizeof head) && std::memcmp(head.magic, kMagic, sizeof kMagic) == 0 &&
        head.keyLength > 0 && head.keyLength <= kMaxKey && head.w > 0 && head.h > 0 &&
        head.w <= kMaxSide && head.h <= kMaxSide && std::uint64_t{head.w} * head.h <= kMaxPixels &&
        formatWeDraw(head.format) && head.pitch == head.w * 4 &&
        size == sizeof head + head.keyLength + std::uint64_t{head.pitch} * head.h) {
        std::string stored(head.keyLength, '\0');
        s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(head.w), static_cast<int>(head.h),
                                           32, head.format);
        bool whole = s != nullptr && s->pitch >= static_cast<int>(head.pitch) &&
                     readAll(fd, stored.data(), stored.size());
        for (int y = 0; whole && y < s->h; ++y) {
            whole = readAll(fd, static_cast<char*>(s->pixels) + y * s->pitch, head.pitch);
        }
        const std::uint32_t crc = head.crc;
        head.crc = 0;
        uLong sum = crc32_z(0, reinterpret_cast<const Bytef*>(&head), sizeof head);
        sum = crc32_z(sum, reinterpret_cast<const Bytef*>(stored.data()), stored.size());
        for (int y = 0; whole && y < s->h; ++y) {
            sum = crc32_z(sum, static_cast<const Bytef*>(s->pixels) + y * s->pitch, head.pitch);
        }
        if (whole && static_cast<std::uint32_t>(sum) == crc) {
            broken = false;
            if (stored != key) {
                SDL_FreeSurface(s); // another key of the same hash: not ours to remove
                s = nullptr;
            }
        } else if (s) {
            SDL_FreeSurface(s);
            s = nullptr;
        }
    }
    ::close(fd);
    if (broken) {
        removeRegular(dirFd_, name);
    }
    return s;
}

bool RasterStore::save(std::string_view key, const SDL_Surface& s) const {
    if (!usable_ || !saving_ || s.w <= 0 || s.h <= 0 || !formatWeDraw(s.format->format) ||
        static_cast<std::uint32_t>(s.w) > kMaxSide || static_cast<std::uint32_t>(s.h) > kMaxSide ||
        std::uint64_t(s.w) * std::uint64_t(s.h) > kMaxPixels || key.empty() ||
        key.size() > kMaxKey) {
        return false;
    }
    Header head{};
    std::memcpy(head.magic, kMagic, sizeof kMagic);
    head.keyLength = static_cast<std::uint32_t>(key.size());
    head.w = static_cast<std::uint32_t>(s.w);
    head.h = static_cast<std::uint32_t>(s.h);
    head.format = s.format->format;
    head.pitch = head.w * 4;
    const std::uint64_t bytes = sizeof head + key.size() + std::uint64_t{head.pitch} * head.h;
    if (freeBytes() < kFreeMargin + bytes) {
        return false; // the room is the record's
    }
    uLong sum = crc32_z(0, reinterpret_cast<const Bytef*>(&head), sizeof head);
    sum = crc32_z(sum, reinterpret_cast<const Bytef*>(key.data()), key.size());
    for (int y = 0; y < s.h; ++y) {
        sum = crc32_z(sum, static_cast<const Bytef*>(s.pixels) + y * s.pitch, head.pitch);
    }
    head.crc = static_cast<std::uint32_t>(sum);
    return writeReplacing(dirFd_, nameOf(key), [&](int fd) {
        bool ok = writeAll(fd, &head, sizeof head) && writeAll(fd, key.data(), key.size());
        for (int y = 0; ok && y < s.h; ++y) {
            ok = writeAll(fd, static_cast<const char*>(s.pixels) + y * s.pitch, head.pitch);
        }
        return ok;
    });
}

void RasterStore::keepOnlyDrawnBy(std::string_view library, std::string_view versions) const {
    if (!usable_ || library.empty() || library.find('/') != std::string_view::npos) {
        return;
    }
    const std::string stamp = std::string(library) + std::string(kDrawer);
    // Missing: the first time, and what is here was drawn by this run. Unreadable (too
    // big, not a file): no telling what drew the rasters.
    std::string seen(versions);
    bool missing = true;
    struct stat st {};
    if (const int fd = openRegular(dirFd_, stamp, st); fd >= 0) {
        missing = false;
        char text[kMaxStamp + 1];
        std::size_t got = 0;
        while (got < sizeof text) {
            const ssize_t n = ::read(fd, text + got, sizeof text - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                got = n < 0 ? sizeof text : got; // an error: no stamp
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        seen = got <= kMaxStamp ? std::string(text, got) : std::string();
        ::close(fd);
    } else if (errno != ENOENT) {
        missing = false;
        seen.clear();
    }
    if (seen != versions) {
        removeRasters();
    }
    if (seen != versions || missing) {
        writeReplacing(dirFd_, stamp,
                       [&](int fd) { return writeAll(fd, versions.data(), versions.size()); });
    }
}

bool RasterStore::removeRasters() const {
    bool removed = false;
    forEachFile(dirFd_, [&](const std::string& name, const struct stat&) {
        if (endsWith(name, kSuffix) && ::unlinkat(dirFd_, name.c_str(), 0) == 0) {
            removed = true;
        }
    });
    return removed;
}

bool RasterStore::dropAll() {
    saving_ = false;
    return usable_ && removeRasters();
}

bool RasterStore::trim(std::uint64_t budget) const {
    struct File {
        std::string name;
        std::uint64_t bytes = 0;
        timespec saved{};
    };
    std::vector<File> files;
    std::uint64_t total = 0;
    forEachFile(dirFd_, [&](const std::string& name, const struct stat& st) {
        if (endsWith(name, kAside)) {
            ::unlinkat(dirFd_, name.c_str(), 0); // a save cut short: the folder is this run's
        } else if (endsWith(name, kSuffix)) {
            files.push_back({name, static_cast<std::uint64_t>(st.st_size), st.st_mtim});
            total += files.back().bytes;
        }
    });
    // The oldest go until the folder is within its budget and the disk has its margin.
    const std::uint64_t free = freeBytes();
    const std::uint64_t missing = free < kFreeMargin ? kFreeMargin - free : 0;
    const std::uint64_t excess = std::max(total > budget ? total - budget : 0, missing);
    if (excess == 0) {
        return false;
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) {
        return a.saved.tv_sec != b.saved.tv_sec ? a.saved.tv_sec < b.saved.tv_sec
                                                : a.saved.tv_nsec < b.saved.tv_nsec;
    });
    std::uint64_t removed = 0;
    for (const File& f : files) {
        if (removed >= excess) {
            break;
        }
        if (::unlinkat(dirFd_, f.name.c_str(), 0) == 0) {
            removed += f.bytes;
        }
    }
    return missing > 0 && removed > 0;
}

} // namespace glyph

#include "platform/services/BoundedJournal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace glyph {

namespace {

constexpr const char* kNotRegular = "it is not a regular file";

// The file's size, or -1 when what is open is no regular file.
off_t regularSize(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return -1;
    }
    return st.st_size;
}

} // namespace

BoundedJournal::BoundedJournal(std::string path, std::string oldPath, std::size_t maxBytes)
    : path_(std::move(path)), oldPath_(std::move(oldPath)), maxBytes_(maxBytes) {}

int BoundedJournal::open(std::string& why) const {
    int fd;
    do {
        fd = ::open(path_.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW,
                    0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // ELOOP a link, EISDIR a folder, ENXIO a FIFO nobody reads.
        const int err = errno;
        why = err == ELOOP || err == EISDIR || err == ENXIO ? kNotRegular : std::strerror(err);
        return -1;
    }
    if (regularSize(fd) < 0) {
        ::close(fd);
        why = kNotRegular;
        return -1;
    }
    return fd;
}

void BoundedJournal::dropCutLine(int reader, int writer, std::size_t size) const {
    std::array<char, 4096> chunk{};
    std::size_t end = size;
    while (end > 0) {
        const std::size_t n = std::min(end, chunk.size());
        const ssize_t got = ::pread(reader, chunk.data(), n, static_cast<off_t>(end - n));
        if (got != static_cast<ssize_t>(n)) {
            return; // unreadable: leave it as it is
        }
        for (std::size_t i = n; i > 0; --i) {
            if (chunk[i - 1] == '\n') {
                (void)!::ftruncate(writer, static_cast<off_t>(end - n + i));
                return;
            }
        }
        end -= n;
    }
    (void)!::ftruncate(writer, 0); // no whole line at all
}

bool BoundedJournal::append(std::string_view line, std::string& why) {
    int fd = open(why);
    if (fd < 0) {
        return false;
    }
    off_t size = regularSize(fd);
    if (!tailChecked_ && size > 0) {
        // Opened for writing only, so the last byte is read through a second descriptor.
        const int reader = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        char last = '\n';
        if (reader >= 0) {
            if (regularSize(reader) == size && ::pread(reader, &last, 1, size - 1) == 1 &&
                last != '\n') {
                dropCutLine(reader, fd, static_cast<std::size_t>(size));
            }
            ::close(reader);
        }
        size = regularSize(fd);
    }
    tailChecked_ = true;
    if (size > 0 && static_cast<std::size_t>(size) + line.size() > maxBytes_) {
        // A file already past the bound (kept whole by an earlier version) would never leave
        // as the old one; so is one whose old name is taken by what cannot be replaced (a
        // folder). Both start afresh: the bound holds, at the cost of the older lines.
        bool rotated = false;
        if (static_cast<std::size_t>(size) <= maxBytes_) {
            ::close(fd);
            rotated = std::rename(path_.c_str(), oldPath_.c_str()) == 0;
            fd = open(why);
            if (fd < 0) {
                return false;
            }
        }
        if (!rotated) {
            (void)!::ftruncate(fd, 0);
        }
        size = regularSize(fd);
    }
    errno = 0;
    ssize_t wrote;
    do {
        wrote = ::write(fd, line.data(), line.size());
    } while (wrote < 0 && errno == EINTR);
    bool ok = wrote == static_cast<ssize_t>(line.size());
    if (!ok) {
        const int err = errno ? errno : ENOSPC; // a short write: the disk filled up
        if (wrote > 0) {
            (void)!::ftruncate(fd, size);
        }
        why = std::strerror(err);
    }
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    return ok;
}

} // namespace glyph

#include "platform/services/DataFolderLock.h"

#include "base/PrintableText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyph {

namespace {

std::string notRegular() {
    return std::string(DataFolderLock::kFileName) + " is not a regular file";
}

} // namespace

DataFolderLock::DataFolderLock(const std::string& dir) {
    const std::string path = (std::filesystem::path(dir) / kFileName).string();
    // Read-only is enough for flock, so a lock file left write-protected still works. A FIFO
    // must not stop the start waiting for a writer, nor a link lead the lock elsewhere.
    do {
        fd_ = ::open(path.c_str(),
                     O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        const int err = errno;
        // ELOOP: a link; EISDIR: a folder (O_CREAT refuses to open one).
        reason_ = err == ELOOP || err == EISDIR
                      ? notRegular()
                      : std::string(kFileName) + ": " + std::strerror(err);
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason_ = notRegular();
        ::close(fd_);
        fd_ = -1;
        return;
    }
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        status_ = Status::Held;
        return;
    }
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) {
        status_ = Status::InUse;
    } else {
        reason_ = std::string(kFileName) + ": " + std::strerror(err);
    }
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) {
        ::close(fd_); // drops the lock
    }
}

std::string DataFolderLock::refusal(const std::string& dir) const {
    switch (status_) {
    case Status::Held:
        return {};
    case Status::InUse:
        return inUseMessage(dir);
    case Status::Unavailable:
        break;
    }
    return unavailableMessage(dir, reason_);
}

std::string DataFolderLock::inUseMessage(const std::string& dir) {
    return printableLine("glyphmill: another copy of the game is already using the data folder \"" +
                         dir + "\"");
}

std::string DataFolderLock::unavailableMessage(const std::string& dir, const std::string& reason) {
    return printableLine("glyphmill: cannot lock the data folder \"" + dir + "\": " + reason);
}

} // namespace glyph

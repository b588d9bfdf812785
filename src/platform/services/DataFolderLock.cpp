/*
 * Takes an exclusive, non-blocking flock on a file in the data folder and keeps the descriptor
 * open for the object's life. The constructor settles the status for good: Held with an open
 * descriptor, or InUse or Unavailable with fd_ at -1, which is what the destructor tests.
 */
#include "platform/services/DataFolderLock.h"

#include "base/PrintableText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace glyph {

DataFolderLock::DataFolderLock(const std::string& dir) {
    const std::string path = (std::filesystem::path(dir) / kFileName).string();
    // Read-only is enough for flock, so a lock file left write-protected still works.
    do {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        reason_ = std::strerror(errno);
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
    // Saved before close, which may overwrite errno and so blur the line between InUse and
    // Unavailable.
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) {
        status_ = Status::InUse;
    } else {
        reason_ = std::strerror(err);
    }
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) {
        ::close(fd_); // drops the lock
    }
}

std::string DataFolderLock::inUseMessage(const std::string& dir) {
    return printableLine("glyphmill: another copy of the game is already using the data folder \"" +
                         dir + "\"");
}

} // namespace glyph

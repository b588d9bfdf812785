#pragma once

#include <string>

namespace glyph {

// One copy of the game per data folder, so two never overwrite each other's progress.
//
// An exclusive flock() on a lock file in the folder, held from construction to
// destruction. The system drops it when the holder dies however it dies, so a killed game
// never blocks the next start; the file itself stays (removing it would race a starting
// copy). The descriptor is closed on exec, so a program the game starts (a browser for a
// link) does not keep the folder locked after the game has gone.
//
// Only a regular file locks: a folder, a FIFO, a device or a link under the lock file's
// name would let a second copy in beside this one (or stop the start on a FIFO), so they
// are refused as a lock held elsewhere is.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "glyphmill.lock";

    enum class Status {
        Held,        // this object holds the folder
        InUse,       // another holder has it
        Unavailable, // no lock can be taken there (see reason())
    };

    // Tries once and never waits.
    explicit DataFolderLock(const std::string& dir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    Status status() const { return status_; }
    bool held() const { return status_ == Status::Held; }
    // Why when Unavailable: "glyphmill.lock is not a regular file", or the lock file's
    // name and the system's reason ("glyphmill.lock: Permission denied").
    const std::string& reason() const { return reason_; }

    // The one line a start that does not hold the folder stops with; empty while held.
    std::string refusal(const std::string& dir) const;

    // The one line a second copy of the game stops with.
    static std::string inUseMessage(const std::string& dir);
    // The one line a start stops with when no lock can be taken for `reason`.
    static std::string unavailableMessage(const std::string& dir, const std::string& reason);

private:
    int fd_ = -1;
    Status status_ = Status::Unavailable;
    std::string reason_;
};

} // namespace glyph

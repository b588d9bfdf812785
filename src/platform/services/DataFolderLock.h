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
class DataFolderLock {
public:
    static constexpr const char* kFileName = "glyphmill.lock";

    enum class Status {
        Held,        // this object holds the folder
        InUse,       // another holder has it
        Unavailable, // no lock file can be made there (no such folder, not writable)
    };

    // Tries once and never waits.
    explicit DataFolderLock(const std::string& dir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    Status status() const { return status_; }
    bool held() const { return status_ == Status::Held; }
    // The system's reason when Unavailable.
    const std::string& reason() const { return reason_; }

    // The one line a second copy of the game stops with.
    static std::string inUseMessage(const std::string& dir);

private:
    int fd_ = -1;
    Status status_ = Status::Unavailable;
    std::string reason_;
};

} // namespace glyph

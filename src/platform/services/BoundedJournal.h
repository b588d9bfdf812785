#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glyph {

// A file of whole lines, appended to, that stays within a bound: when the next line would
// take it past `maxBytes` it becomes the one old file (replacing the last one) and a new
// file begins, so the two never hold more than twice the bound. Only a regular file is
// written, opened without blocking and without following a link, so a FIFO, a folder or
// a link under the name is refused at once. A line goes in whole or not at all: one write,
// and a short one (a full disk) is cut back off, so the next line never lands glued onto
// half of it. A cut line left by an earlier run is cut back off before the first append.
class BoundedJournal {
public:
    BoundedJournal(std::string path, std::string oldPath, std::size_t maxBytes);

    // Appends `line`, which ends in '\n'. False with the reason when nothing was written
    // ("it is not a regular file", or the system's: "No space left on device").
    bool append(std::string_view line, std::string& why);

    const std::string& path() const { return path_; }

private:
    // The journal open for appending, or -1 with `why`.
    int open(std::string& why) const;
    // Cuts the file back to its last whole line.
    void dropCutLine(int reader, int writer, std::size_t size) const;

    std::string path_;
    std::string oldPath_;
    std::size_t maxBytes_;
    bool tailChecked_ = false;
};

} // namespace glyph

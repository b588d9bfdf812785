/*
 * Encodes an SDL surface as PNG bytes in a string, and can then write those bytes to a path. The
 * encoder sees an ordinary SDL stream whose callbacks find their string and position through a
 * pointer kept in the stream itself. Saving runs in two stages, encoding and then writing, and
 * either one can supply the reason for a failure.
 */
#include "platform/sdl/PngFile.h"

#include "platform/sdl/DrawingLibraries.h"
#include "platform/services/WholeFile.h"

#include <cstddef>

namespace glyph {

namespace {

// An SDL stream that writes into a string, so a PNG can be made without touching a file.
struct MemoryStream {
    std::string& bytes;
    std::size_t position = 0;
};

MemoryStream& streamOf(SDL_RWops* rw) {
    return *static_cast<MemoryStream*>(rw->hidden.unknown.data1);
}

} // namespace

bool encodePng(SDL_Surface* surface, std::string& png, std::string& error) {
    MemoryStream stream{png};
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    // Points at a local, so the stream must not outlive this call; it is freed before the return.
    rw->hidden.unknown.data1 = &stream;
    rw->size = [](SDL_RWops* self) -> Sint64 { return Sint64(streamOf(self).bytes.size()); };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        MemoryStream& m = streamOf(self);
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? Sint64(m.position)
                                                    : Sint64(m.bytes.size());
        if (base + offset < 0) {
            return SDL_SetError("seek before the start");
        }
        m.position = std::size_t(base + offset);
        return Sint64(m.position);
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        MemoryStream& m = streamOf(self);
        const std::size_t n = size * count;
        // Growing first keeps the replace in range: at position 10 with 12 bytes held, writing 4
        // resizes to 14 and fills 10 to 13.
        if (m.bytes.size() < m.position + n) {
            m.bytes.resize(m.position + n);
        }
        m.bytes.replace(m.position, n, static_cast<const char*>(data), n);
        m.position += n;
        return count;
    };
    rw->close = [](SDL_RWops*) { return 0; };
    std::string missing;
    const ImageLibrary* img = imageLibrary(missing);
    // The 0 leaves the stream for us to free, on success or failure.
    const bool ok = img && img->SavePNG_RW(surface, rw, 0) == 0;
    SDL_FreeRW(rw);
    if (!ok) {
        error = img ? std::string(SDL_GetError()) : "SDL_image cannot be loaded (" + missing + ")";
    }
    return ok;
}

bool savePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    // Encoded in memory first: SDL's file stream drops the system's reason for a failed
    // write (a full disk, a missing folder), and the player needs it.
    std::string png;
    std::string why;
    // A failed encode stops here, before the path is touched.
    if (!encodePng(surface, png, why) || !writeWholeFile(path, png, why)) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}

} // namespace glyph

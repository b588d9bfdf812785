/*
 * Turns a picture request into PNG bytes and hands them, with the requested name, to the keeper
 * the service was built with: one that makes a file in a folder, or in the browser one that starts
 * a download. The renderer is created by the first request and reused by later ones, so its
 * textures carry over from picture to picture. A failure to draw or encode comes back in the
 * result's error text and the keeper is not called.
 */
#include "platform/sdl/OffscreenPictures.h"

#include "platform/sdl/Offscreen.h"
#include "platform/services/PictureFolder.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace glyph {

#ifdef __EMSCRIPTEN__
namespace {

// The page saves it: a Blob behind a link with a download name, clicked once.
EM_JS(void, glyphmill_offer_download, (const char* name, const char* bytes, int size), {
    var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {
        type:
            'image/png'
    });
    var url = URL.createObjectURL(blob);
    var a = document.createElement('a');
    a.href = url;
    a.download = UTF8ToString(name);
    a.style.display = 'none';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(
        function() { URL.revokeObjectURL(url); }, 60000);
});

} // namespace

OffscreenPictures::Keep OffscreenPictures::asDownload() {
    return [](const std::string& name, std::string_view png) {
        // The script copies the bytes out of the heap before this returns, so the view need not
        // outlive the call. The result says the download was offered, not that it was finished.
        glyphmill_offer_download(name.c_str(), png.data(), static_cast<int>(png.size()));
        PictureSaved out;
        out.ok = true;
        out.download = true;
        out.where = name;
        return out;
    };
}
#endif

OffscreenPictures::OffscreenPictures(std::string assetsDir, Log& log, Keep keep,
                                     bool singleThreaded)
    : assetsDir_(std::move(assetsDir)), log_(log), keep_(std::move(keep)),
      singleThreaded_(singleThreaded) {}

// Defined here, where OffscreenRenderer is complete; the header only declares it, and unique_ptr
// needs the whole type to delete it.
OffscreenPictures::~OffscreenPictures() = default;

OffscreenPictures::Keep OffscreenPictures::inFolder(std::string folder) {
    return [folder = std::move(folder)](const std::string& name, std::string_view png) {
        return keepNewFile(folder, name, png);
    };
}

PictureSaved OffscreenPictures::save(const PictureRequest& request) {
    PictureSaved out;
    if (!renderer_) {
        renderer_ = std::make_unique<OffscreenRenderer>(assetsDir_, log_);
        renderer_->setExactAtOnce(true); // a one-off drawing: every picture at its size now
        renderer_->setSingleThreaded(singleThreaded_);
    }
    std::string png;
    if (!renderer_->renderLayers(request.layers, request.width, request.height, request.background,
                                 out.error) ||
        !renderer_->encodePng(png, out.error)) {
        out.error = "cannot draw the picture: " + out.error;
        return out;
    }
    // An empty std::function throws when called, so a missing keeper is turned into an error
    // result.
    if (!keep_) {
        out.error = kNowhereToKeepPictures;
        return out;
    }
    return keep_(request.name, png);
}

} // namespace glyph

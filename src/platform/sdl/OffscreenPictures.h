#pragma once

#include "platform/services/PictureService.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace glyph {

class Log;
class OffscreenRenderer;

// The pictures service of the window, the headless runner and the browser alike: each
// picture drawn by SDL's software renderer into a memory surface (the same pixels
// everywhere), made a PNG and handed to `keep`.
class OffscreenPictures : public PictureService {
public:
    using Keep = std::function<PictureSaved(const std::string& name, std::string_view png)>;

    OffscreenPictures(std::string assetsDir, Log& log, Keep keep, bool singleThreaded = false);
    ~OffscreenPictures() override;
    OffscreenPictures(const OffscreenPictures&) = delete;
    OffscreenPictures& operator=(const OffscreenPictures&) = delete;

    PictureSaved save(const PictureRequest& request) override;

    // A new file in `folder` (keepNewFile): the desktop's pictures folder.
    static Keep inFolder(std::string folder);
#ifdef __EMSCRIPTEN__
    // Offered to the player as a download by the page.
    static Keep asDownload();
#endif

private:
    std::string assetsDir_;
    Log& log_;
    Keep keep_;
    bool singleThreaded_;
    std::unique_ptr<OffscreenRenderer> renderer_; // made at the first picture
};

} // namespace glyph

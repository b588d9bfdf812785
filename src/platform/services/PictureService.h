#pragma once

#include "platform/core/Vec.h"

#include <string>
#include <vector>

namespace glyph {

class Node;

// One part of the scene drawn into a picture: `node` and its subtree, with `place` taking
// the node's own coordinates to the picture's pixels (origin bottom left, y up, as the
// screen's). The node is drawn while it is switched on itself, whatever its parents are,
// so a part kept only for pictures can wait under a parent that is off.
struct PictureLayer {
    const Node* node = nullptr;
    Affine place;
};

// A picture drawn off the screen at its own size, layers in order (later ones on top).
// `name` is the file name it is kept under, without a folder.
struct PictureRequest {
    int width = 0;
    int height = 0;
    Color background{0, 0, 0, 1};
    std::vector<PictureLayer> layers;
    std::string name;
};

// Where a picture went: `where` is the path of the file (or, `download` set, the name the
// browser was given to download it under) when `ok`, else `error` is one line saying why.
struct PictureSaved {
    bool ok = false;
    bool download = false;
    std::string where;
    std::string error;
};

// The reasons the game itself gives for a picture not kept, shown in the player's language
// (the others name a path and carry the system's own words).
inline constexpr const char* kNoPictureFolder = "there is no folder to save pictures in";
inline constexpr const char* kNowhereToKeepPictures = "there is nowhere to keep pictures";

// Draws parts of the scene into a PNG with the game's own drawing and keeps it for the
// player: a new file in the pictures folder on the desktop (never over an existing one),
// a download in the browser.
class PictureService {
public:
    virtual ~PictureService() = default;
    virtual PictureSaved save(const PictureRequest& request) = 0;
};

} // namespace glyph

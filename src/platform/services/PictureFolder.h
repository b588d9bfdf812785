#pragma once

#include "platform/services/PictureService.h"

#include <optional>
#include <string>
#include <string_view>

namespace glyph {

// XDG_PICTURES_DIR as a user-dirs.dirs text sets it (the last such line; "$HOME" at the
// start of the value stands for `home`); nothing when no line sets it, when it is the home
// folder itself (XDG's way of turning a folder off) or when it is not an absolute path.
std::optional<std::string> xdgPicturesDir(std::string_view userDirs, std::string_view home);

// Where the player's pictures go on the desktop: XDG's pictures folder, read from
// `$XDG_CONFIG_HOME/user-dirs.dirs` (`$HOME/.config` when XDG_CONFIG_HOME is unset, empty
// or relative), else `dataDir`. Empty when there is neither. Null arguments are unset
// variables.
std::string picturesFolder(const char* xdgConfigHome, const char* home, const std::string& dataDir);
// The same from this process's environment.
std::string picturesFolderOfEnvironment(const std::string& dataDir);

// Writes `bytes` as a new file in `folder` (made if missing) under `name`, or, when a file
// of that name is there already, under "stem-2.png", "stem-3.png", ...: an existing file is
// never written over, nor a link followed. `where` is the path written; the error is one
// line naming the folder or the file and the system's reason.
PictureSaved keepNewFile(const std::string& folder, const std::string& name,
                         std::string_view bytes);

} // namespace glyph

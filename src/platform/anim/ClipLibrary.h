#pragma once

#include "platform/anim/AnimationClip.h"

#include <map>
#include <string>
#include <string_view>

namespace glyph {

class Log;
class TextResources;

// The shared named animation clips that every SkeletonAnimation plays from.
//
// JSON form (assets/Anim/clips.json):
//   {"appear": {"duration": 0.4,
//               "keys": [{"t": 0, "scale": 0}, {"t": 0.4, "scale": 1}]},
//    "idle":   {"keys": [{"t": 0, "rotation": 0, "offset": [0, 0]},
//                        {"t": 1, "rotation": 5, "offset": [0, 10], "scale": [1, 1.1]}]}}
// Each key has "t" and any of "scale" (a number or [x, y]), "rotation" (degrees) and
// "offset" ([x, y] in the parent's units). "duration" defaults to the last key's time.
//
// Clips are never removed, so a pointer to one stays valid; define() replaces in place.
class ClipLibrary {
public:
    void define(std::string name, AnimationClip clip);
    const AnimationClip* find(std::string_view name) const;
    // The library's own copy of the name (stable like the clip).
    const std::string* nameOf(std::string_view name) const;
    std::size_t size() const { return clips_.size(); }

    // Adds (or replaces) the clips of a JSON text. A malformed text or clip logs an error
    // line naming `source` and the clip; the clips that parse are kept. False on any error.
    bool loadJson(std::string_view text, std::string_view source, Log& log);
    // Loads the JSON text resource at `path` ("Anim/clips"). False, with an error line,
    // when it is missing or malformed.
    bool loadResource(const TextResources& text, std::string_view path, Log& log);

private:
    std::map<std::string, AnimationClip, std::less<>> clips_;
};

} // namespace glyph

/*
 * Keeps animation clips by name and fills them from JSON text. loadResource fetches the text and
 * hands it to loadJson, which parses each entry into a clip and passes the good ones to define.
 * Errors are logged per clip, so one bad entry does not stop the others from loading.
 */
#include "platform/anim/ClipLibrary.h"

#include "platform/core/Log.h"
#include "platform/services/TextResources.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace glyph {

namespace {

using nlohmann::json;

// A single number is accepted only where the caller allows it, and then fills both axes. On
// failure `out` is left untouched.
bool readVec2(const json& v, Vec2& out, bool numberMeansBoth) {
    if (numberMeansBoth && v.is_number()) {
        out = {v.get<float>(), v.get<float>()};
        return true;
    }
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        out = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }
    return false;
}

// Parses one clip; an empty result is success, otherwise what is wrong.
std::string parseClip(const json& j, AnimationClip& clip) {
    if (!j.is_object()) {
        return "a clip must be an object";
    }
    if (j.contains("duration")) {
        if (!j["duration"].is_number() || j["duration"].get<float>() < 0) {
            return "\"duration\" must be a number of seconds";
        }
        clip.duration = j["duration"].get<float>();
    }
    if (!j.contains("keys") || !j["keys"].is_array()) {
        return "\"keys\" must be a list";
    }
    // Starts below 0 so that a first key at 0 passes. Equal times are accepted, which allows a
    // sudden jump between two keys.
    float lastT = -1;
    for (const json& k : j["keys"]) {
        if (!k.is_object() || !k.contains("t") || !k["t"].is_number()) {
            return "each key needs a time \"t\"";
        }
        const float t = k["t"].get<float>();
        if (t < 0 || t < lastT) {
            return "key times must be ascending from 0";
        }
        lastT = t;
        // A key adds only to the channels it names. A channel missing here is interpolated
        // straight across this time from its own neighbouring keys.
        if (k.contains("scale")) {
            Vec2 s;
            if (!readVec2(k["scale"], s, true)) {
                return "\"scale\" must be a number or [x, y]";
            }
            clip.scaleKey(t, s);
        }
        if (k.contains("rotation")) {
            if (!k["rotation"].is_number()) {
                return "\"rotation\" must be a number of degrees";
            }
            clip.rotationKey(t, k["rotation"].get<float>());
        }
        if (k.contains("offset")) {
            Vec2 o;
            if (!readVec2(k["offset"], o, false)) {
                return "\"offset\" must be [x, y]";
            }
            clip.offsetKey(t, o);
        }
    }
    // A stated duration of 0.2 with a last key at 0.4 becomes 0.4. A key holding nothing but "t"
    // adds to no channel and so does not lengthen the clip.
    clip.fitDuration();
    return {};
}

} // namespace

void ClipLibrary::define(std::string name, AnimationClip clip) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        clips_.emplace(std::move(name), std::move(clip));
    } else {
        // Assigning keeps the map entry where it is, so whoever holds a pointer from find() sees
        // the new clip at once. References into the old key lists do not survive this.
        it->second = std::move(clip);
    }
}

// The map's transparent comparison lets a string_view be looked up without building a string.
const AnimationClip* ClipLibrary::find(std::string_view name) const {
    const auto it = clips_.find(name);
    return it != clips_.end() ? &it->second : nullptr;
}

const std::string* ClipLibrary::nameOf(std::string_view name) const {
    const auto it = clips_.find(name);
    return it != clips_.end() ? &it->first : nullptr;
}

bool ClipLibrary::loadJson(std::string_view text, std::string_view source, Log& log) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check catches.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log.error("Animation clips: \"" + std::string(source) + "\" is not a JSON object");
        return false;
    }
    bool ok = true;
    for (const auto& [name, j] : doc.items()) {
        // Parsed into a local clip first, so an entry that fails halfway leaves an earlier clip of
        // the same name as it was.
        AnimationClip clip;
        const std::string why = parseClip(j, clip);
        if (!why.empty()) {
            log.error("Animation clips: \"" + std::string(source) + "\", clip \"" + name +
                      "\": " + why);
            ok = false;
            continue;
        }
        define(name, std::move(clip));
    }
    return ok;
}

bool ClipLibrary::loadResource(const TextResources& text, std::string_view path, Log& log) {
    const auto body = text.load(path);
    if (!body) {
        log.error("Animation clips: no text resource \"" + std::string(path) + "\"");
        return false;
    }
    return loadJson(*body, path, log);
}

} // namespace glyph

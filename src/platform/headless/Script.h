#pragma once

#include "platform/core/Input.h"
#include "platform/core/Vec.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace glyph {

// Where a scripted finger goes: screen pixels, the centre of a node's rectangle, a point in
// the map's own coordinates, the centre of a toolbar building, or the centre of the topmost
// active node of a name. All but screen points are resolved when the event fires.
struct ScriptPoint {
    enum class Kind { Screen, Node, Map, Tool, Name };
    Kind kind = Kind::Screen;
    Vec2 xy;          // Screen and Map
    std::string path; // Node: names from the root, "Canvas/HomeUI/BtnPlay"; Name: the name
    int tool = 0;     // Tool: the index in the toolbar

    std::string toString() const;
};

enum class ScriptVerb {
    Down,
    Move,
    Up,
    Down2,
    Move2,
    Up2,
    Tap,
    Drag,
    KeyBack,
    KeyPress, // a key or a chord pressed and let go: held for one frame
    KeyDown,  // held from here ...
    KeyUp,    // ... to here
    Pause,
    Resume,
    Quit,
    Dump,
    Screenshot,
};

const char* toString(ScriptVerb verb);

struct ScriptEvent {
    double time = 0; // seconds on the runner's clock
    ScriptVerb verb = ScriptVerb::Quit;
    ScriptPoint p;                // down, move, tap, drag (its start)
    ScriptPoint q;                // drag's end
    double seconds = 0;           // drag's duration
    Key key = Key::Left;          // key (but back), keydown, keyup
    KeyMods mods = KeyMods::None; // key: the modifiers of a chord
    std::string file;             // dump, screenshot
    int line = 0;                 // line in the script, for messages
};

struct Script {
    std::string fileName; // as given, used in messages
    std::vector<ScriptEvent> events;

    // Latest moment the script does anything: an event's time, or a drag's end.
    double endTime() const;
};

struct ScriptError {
    std::string fileName;
    int line = 0; // 0: the file as a whole
    std::string message;

    // "FILE:LINE: message" as one printable line (control bytes and bad UTF-8 escaped).
    std::string toString() const;
};

// The longest time a run may name, in seconds (some 115 days): every --until, script time
// and drag duration is at most this. A longer one is a typo, or a run that never ends.
inline constexpr double kLongestSeconds = 1e7;
inline constexpr const char* kLongestSecondsText = "10000000";
// A script file larger than this is refused, read no further: it is not a script
// (/dev/zero).
inline constexpr std::size_t kMaxScriptBytes = 64 * 1024 * 1024;
// More events than any scripted run needs; each one costs memory before the run starts.
inline constexpr std::size_t kMaxScriptEvents = 1000000;

// A number of seconds from 0 to kLongestSeconds, written as a plain decimal number (`2`,
// `0.5`, `.5`, `1e3`; no plus, spaces or hex). `-0` and numbers too small to count
// (`1e-400`, subnormals) are 0. Nothing for anything else, NaN and infinity included.
std::optional<double> parseSeconds(std::string_view text);

// Parses and checks a whole script: every verb, its arguments, numbers, points and the
// order of times, so that a bad line is refused before anything runs.
std::variant<Script, ScriptError> parseScript(std::string_view text, std::string fileName);
// Reads at most kMaxScriptBytes (one more refuses the file on line 0), then parses it.
std::variant<Script, ScriptError> loadScript(const std::string& path);

// The key a script names (`left`, `w`, `plus`, `0`, ...), or nothing.
std::optional<Key> parseKeyName(std::string_view name);

// The largest toolbar index a `tool:K` point may name.
inline constexpr int kMaxToolIndex = 1000000;

// A point written `X,Y`, `@PATH`, `map:X,Y`, `tool:K` or `name:NAME`; nothing if malformed.
std::optional<ScriptPoint> parsePoint(std::string_view text);

} // namespace glyph

/*
 * Turns the text of an input script into a list of timed events, or into the first error found and
 * its line. loadScript reads the file under a size bound and hands the bytes to parseScript, which
 * cuts comments, splits each line into fields, looks the verb up in a table and reads the
 * arguments that verb takes. Times, durations and coordinates go through parseNumber, so they
 * agree on what a number is. A bad line ends the parse and no events come back. Times may repeat
 * but not fall, so a returned script is in file order and time order at once.
 */
#include "platform/headless/Script.h"

#include "base/PrintableText.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

namespace glyph {

namespace {

// Whether a decimal number that from_chars found out of range is below one in size (it
// underflowed) rather than above the largest double: its first nonzero digit's place plus
// the exponent.
bool underflows(std::string_view s) {
    std::size_t i = s.starts_with('-') ? 1 : 0;
    // The power of ten of the first nonzero digit: 123 gives 2, 0.05 gives -2.
    long long place = 0;
    bool found = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        // Leading zeros add nothing, so 007 still has place 0.
        if (found || s[i] != '0') {
            place += found ? 1 : 0;
            found = true;
        }
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            // After the point only the zeros up to and including the first nonzero digit's
            // position count; later digits cannot change the size class.
            if (!found) {
                --place;
                found = s[i] != '0';
            }
        }
    }
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        const bool negative = i + 1 < s.size() && s[i + 1] == '-';
        i += i + 1 < s.size() && (s[i + 1] == '-' || s[i + 1] == '+') ? 2 : 1;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            // The cap keeps a long run of exponent digits from overflowing; 1e9 already outweighs
            // the digits of a number of ordinary length.
            exponent = std::min(exponent * 10 + (s[i] - '0'), 1'000'000'000LL);
        }
        exponent = negative ? -exponent : exponent;
    }
    // 1e-400 gives 0 - 400, below one; 123e400 gives 2 + 400, too large; 0.00123e2 gives -3 + 2,
    // below one.
    return place + exponent < 0;
}

// A decimal number: infinity when too large, 0 when too small to count (subnormals
// included, and -0), nothing when malformed or NaN.
std::optional<double> parseNumber(std::string_view s) {
    double v = 0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, v);
    // Text left over fails the number, as in `2s`. An out-of-range result passes, because
    // from_chars has still matched the whole text; its value is settled next.
    if (s.empty() || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        return std::nullopt;
    }
    if (ec == std::errc::result_out_of_range) {
        const bool negative = s.starts_with('-');
        // from_chars leaves v untouched when out of range, so without this 1e400 would read as 0
        // and pass the callers' upper bounds.
        v = underflows(s) ? 0.0 : negative ? -HUGE_VAL : HUGE_VAL;
    }
    if (std::isnan(v)) {
        return std::nullopt;
    }
    // A tiny negative such as -1e-400 becomes plain 0 too, so it passes a check for `< 0`.
    return std::fabs(v) < DBL_MIN ? 0.0 : v;
}

// A screen or map coordinate; farther out than any screen or map could reach.
constexpr double kMaxCoordinate = 1e6;

// Splits at the first comma; in `1,2,3` the second half is `2,3`, which parseNumber refuses. With
// `bounded` false only the form is checked and the returned values mean nothing.
std::optional<Vec2> parsePair(std::string_view s, bool bounded) {
    const auto comma = s.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    auto x = parseNumber(s.substr(0, comma));
    auto y = parseNumber(s.substr(comma + 1));
    if (!x || !y) {
        return std::nullopt;
    }
    if (!bounded) {
        return Vec2{}; // well-formed is all the caller asks
    }
    // Exactly 1000000 passes. Infinity, which parseNumber returns for huge numbers, is refused
    // here, before the casts to float.
    if (!(std::fabs(*x) <= kMaxCoordinate && std::fabs(*y) <= kMaxCoordinate)) {
        return std::nullopt;
    }
    return Vec2{static_cast<float>(*x), static_cast<float>(*y)};
}

// The prefix decides the kind, and there is no falling back: a bad `tool:` is not tried as a pair.
// With `bounded` false the result only says that the form is right, which lets badPoint tell a
// wrong range from a wrong form.
std::optional<ScriptPoint> readPoint(std::string_view text, bool bounded) {
    ScriptPoint p;
    if (text.starts_with('@')) {
        p.kind = ScriptPoint::Kind::Node;
        p.path = std::string(text.substr(1));
        // Empty names ("A//B", a trailing slash) can never match a node.
        if (p.path.empty() || p.path.front() == '/' || p.path.back() == '/' ||
            p.path.find("//") != std::string::npos) {
            return std::nullopt;
        }
        return p;
    }
    if (text.starts_with("tool:")) {
        p.kind = ScriptPoint::Kind::Tool;
        const std::string_view digits = text.substr(5);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::nullopt;
        }
        // For all zeros the search gives npos, and min turns it into the length: `000` has no
        // significant digits and is index 0.
        const std::size_t significant = std::min(digits.find_first_not_of('0'), digits.size());
        // Seven significant digits are enough for kMaxToolIndex and fit an int, so std::stoi below
        // cannot throw. Leading zeros are free: `tool:00000000005` is 5.
        if (digits.size() - significant > 7) {
            return bounded ? std::nullopt : std::optional<ScriptPoint>(p);
        }
        p.tool = std::stoi(std::string(digits));
        if (bounded && p.tool > kMaxToolIndex) {
            return std::nullopt;
        }
        return p;
    }
    if (text.starts_with("name:")) {
        p.kind = ScriptPoint::Kind::Name;
        p.path = std::string(text.substr(5));
        if (p.path.empty()) {
            return std::nullopt;
        }
        return p;
    }
    // After the prefix a map point has the same form as a screen point, so both end in parsePair.
    if (text.starts_with("map:")) {
        p.kind = ScriptPoint::Kind::Map;
        text.remove_prefix(4);
    }
    auto xy = parsePair(text, bounded);
    if (!xy) {
        return std::nullopt;
    }
    p.xy = *xy;
    return p;
}

std::string quoted(std::string_view s) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about "..." + std::string.
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

// Prints six significant digits, the stream's default: 0.1234567 becomes 0.123457. Good for
// messages, not for writing a value that must be read back exactly.
std::string formatNumber(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The fields are views into `line` and last only as long as its text. A run of blanks counts as
// one separator and there is no quoting, so a path, node name or file name in a script cannot hold
// a space or a tab.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        // Trailing blanks bring the scan to the end with nothing collected; this keeps them from
        // adding an empty field.
        if (i > start) {
            fields.push_back(line.substr(start, i - start));
        }
    }
    return fields;
}

// One row serves the lookup by name, the argument count, the usage message and the way back from
// verb to name. `arity` counts the fields after the verb.
struct VerbInfo {
    std::string_view name;
    ScriptVerb verb;
    std::string_view usage; // shown when the arguments don't fit
    int arity;
};

// The order of the two `key` rows matters: findVerb takes the first, and only the KeyBack case
// reads the argument. With KeyPress first, `key w` would keep the event's default, Key::Left.
constexpr VerbInfo kVerbs[] = {
    {"down", ScriptVerb::Down, "down P", 1},
    {"move", ScriptVerb::Move, "move P", 1},
    {"up", ScriptVerb::Up, "up", 0},
    {"down2", ScriptVerb::Down2, "down2 P", 1},
    {"move2", ScriptVerb::Move2, "move2 P", 1},
    {"up2", ScriptVerb::Up2, "up2", 0},
    {"tap", ScriptVerb::Tap, "tap P", 1},
    {"drag", ScriptVerb::Drag, "drag P Q SECONDS", 3},
    {"key", ScriptVerb::KeyBack, "key KEY", 1},
    {"keydown", ScriptVerb::KeyDown, "keydown KEY", 1},
    {"keyup", ScriptVerb::KeyUp, "keyup KEY", 1},
    // Parsed as `key`; listed for its name.
    {"key", ScriptVerb::KeyPress, "key KEY", 1},
    {"pause", ScriptVerb::Pause, "pause", 0},
    {"resume", ScriptVerb::Resume, "resume", 0},
    {"quit", ScriptVerb::Quit, "quit", 0},
    {"dump", ScriptVerb::Dump, "dump FILE", 1},
    {"screenshot", ScriptVerb::Screenshot, "screenshot FILE", 1},
};

// Shared by plain keys, which leave `mods` at None, and chords, which set it.
struct KeyName {
    std::string_view name;
    Key key;
    KeyMods mods = KeyMods::None;
};

constexpr KeyName kKeyNames[] = {
    {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up},    {"down", Key::Down},
    {"w", Key::W},       {"a", Key::A},         {"s", Key::S},      {"d", Key::D},
    {"plus", Key::Plus}, {"minus", Key::Minus}, {"0", Key::Digit0},
};

// Kept in step with kKeyNames by hand: a key added to the table must be added here for the error
// messages to offer it.
constexpr const char* kHeldKeys = "left, right, up, down, w, a, s, d, plus, minus or 0";

// Pressed and let go only, as the window sends them: Ctrl with a letter.
constexpr KeyName kChordNames[] = {
    {"ctrl+z", Key::Z, KeyMods::Ctrl},
    {"ctrl+y", Key::Y, KeyMods::Ctrl},
    {"ctrl+shift+z", Key::Z, KeyMods::Ctrl | KeyMods::Shift},
};
// Ends in a comma and a space because the `key` message puts kHeldKeys straight after it.
constexpr const char* kChords = "ctrl+z, ctrl+y, ctrl+shift+z, ";

// Exact and case-sensitive. The pointer is into the constant table, so it stays valid; nullptr
// means an unknown verb.
const VerbInfo* findVerb(std::string_view name) {
    for (const VerbInfo& v : kVerbs) {
        if (v.name == name) {
            return &v;
        }
    }
    return nullptr;
}

// Meant for text that parsePoint has refused. If the unbounded read accepts it, only the range can
// be wrong: `2000000,5` gets the coordinate limits, while `5;5` gets the list of forms.
std::string badPoint(std::string_view s) {
    if (readPoint(s, false)) {
        if (s.starts_with("tool:")) {
            return "bad point " + quoted(s) + " (K from 0 to " + std::to_string(kMaxToolIndex) +
                   ")";
        }
        return "bad point " + quoted(s) + " (each coordinate from -1000000 to 1000000)";
    }
    return "bad point " + quoted(s) + " (expected X,Y, @PATH, map:X,Y, tool:K or name:NAME)";
}

std::string secondsExpected() {
    return std::string(" (expected seconds, a number from 0 to ") + kLongestSecondsText + ")";
}

} // namespace

std::string ScriptPoint::toString() const {
    switch (kind) {
    case Kind::Screen:
        return formatNumber(xy.x) + "," + formatNumber(xy.y);
    case Kind::Node:
        return "@" + path;
    case Kind::Map:
        return "map:" + formatNumber(xy.x) + "," + formatNumber(xy.y);
    case Kind::Tool:
        return "tool:" + std::to_string(tool);
    case Kind::Name:
        return "name:" + path;
    }
    return {};
}

// data() can serve as a C string only because the names in the table are whole literals, each
// ending in NUL.
const char* toString(ScriptVerb verb) {
    for (const VerbInfo& v : kVerbs) {
        if (v.verb == verb) {
            return v.name.data();
        }
    }
    return "?";
}

// The last event need not end last: a drag at 1 lasting 5 seconds, followed by a dump at 2, ends
// at 6. A script without events ends at 0.
double Script::endTime() const {
    double end = 0;
    for (const ScriptEvent& e : events) {
        end = std::max(end, e.verb == ScriptVerb::Drag ? e.time + e.seconds : e.time);
    }
    return end;
}

std::string ScriptError::toString() const {
    // The file name and the quoted text are anyone's bytes: NUL, CR, not UTF-8.
    return printableLine(fileName + ":" + std::to_string(line) + ": " + message);
}

std::optional<ScriptPoint> parsePoint(std::string_view text) {
    return readPoint(text, true);
}

std::optional<Key> parseKeyName(std::string_view name) {
    for (const KeyName& k : kKeyNames) {
        if (k.name == name) {
            return k.key;
        }
    }
    return std::nullopt;
}

// The upper bound also turns away infinity, so 1e400 is refused just as 10000001 is.
std::optional<double> parseSeconds(std::string_view text) {
    auto v = parseNumber(text);
    if (!v || *v < 0 || *v > kLongestSeconds) {
        return std::nullopt;
    }
    return v;
}

// Checks each line in a fixed order: time, time order, verb, argument count, event limit, then the
// arguments; the first failure is what the user sees. Events copy their strings, so `text` need
// not outlive the call.
std::variant<Script, ScriptError> parseScript(std::string_view text, std::string fileName) {
    Script script;
    script.fileName = fileName;
    auto fail = [&](int line, std::string message) {
        return ScriptError{fileName, line, std::move(message)};
    };

    // Some editors start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) {
        // Left in, the mark would become part of the first line's first field, which would then
        // fail as a time.
        text.remove_prefix(3);
    }
    int lineNo = 0;
    double lastTime = 0;
    std::size_t pos = 0;
    // `<=` gives a last line without a newline its turn; pos then becomes size + 1 and ends the
    // loop. Text ending in a newline gets one more, empty pass, and empty text yields a script
    // without events.
    while (pos <= text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) {
            eol = text.size();
        }
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        // A `#` starts a comment anywhere, even inside a field: `1 dump a#b` names the file `a`.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        // splitFields does not treat CR as a blank, so with CRLF line ends it would stick to the
        // last field and make `up` an unknown verb.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const auto fields = splitFields(line);
        if (fields.empty()) {
            continue;
        }

        auto time = parseSeconds(fields[0]);
        if (!time) {
            return fail(lineNo, "bad time " + quoted(fields[0]) + secondsExpected());
        }
        // Equal times are allowed, and such events keep their order in the file.
        if (*time < lastTime) {
            return fail(lineNo, "time " + formatNumber(*time) + " goes back before " +
                                    formatNumber(lastTime));
        }
        if (fields.size() < 2) {
            return fail(lineNo, "missing verb after the time");
        }
        const VerbInfo* info = findVerb(fields[1]);
        if (!info) {
            return fail(lineNo, "unknown verb " + quoted(fields[1]));
        }
        // Time and verb are not arguments: `1 drag 0,0 5,5 2` has five fields and three arguments.
        // Once the count matches the arity, the fields[2] to fields[4] read below are known to
        // exist.
        const int args = static_cast<int>(fields.size()) - 2;
        if (args != info->arity) {
            return fail(lineNo, std::string(info->name) + " takes " + std::to_string(info->arity) +
                                    (info->arity == 1 ? " argument" : " arguments") + " (" +
                                    std::string(info->usage) + "), got " + std::to_string(args));
        }

        // Blank and comment lines do not count. Exactly kMaxScriptEvents events pass; the next one
        // is refused before it is stored.
        if (script.events.size() == kMaxScriptEvents) {
            return fail(lineNo, "more than " + std::to_string(kMaxScriptEvents) + " events");
        }
        ScriptEvent e;
        e.time = *time;
        e.verb = info->verb;
        e.line = lineNo;
        switch (info->verb) {
        case ScriptVerb::Down:
        case ScriptVerb::Move:
        case ScriptVerb::Down2:
        case ScriptVerb::Move2:
        case ScriptVerb::Tap: {
            auto p = parsePoint(fields[2]);
            if (!p) {
                return fail(lineNo, badPoint(fields[2]));
            }
            e.p = *p;
            break;
        }
        case ScriptVerb::Drag: {
            auto p = parsePoint(fields[2]);
            if (!p) {
                return fail(lineNo, badPoint(fields[2]));
            }
            auto q = parsePoint(fields[3]);
            if (!q) {
                return fail(lineNo, badPoint(fields[3]));
            }
            // A duration of 0 is accepted; the runner still gives the drag one move.
            auto seconds = parseSeconds(fields[4]);
            if (!seconds) {
                return fail(lineNo, "bad duration " + quoted(fields[4]) + secondsExpected());
            }
            e.p = *p;
            e.q = *q;
            e.seconds = *seconds;
            break;
        }
        // `back` keeps the verb KeyBack; any other key or chord becomes KeyPress below.
        case ScriptVerb::KeyBack: {
            if (fields[2] == "back") {
                break;
            }
            auto key = parseKeyName(fields[2]);
            for (const KeyName& k : kChordNames) {
                if (k.name == fields[2]) {
                    key = k.key;
                    e.mods = k.mods;
                }
            }
            if (!key) {
                return fail(lineNo, "unknown key " + quoted(fields[2]) + " (expected back, " +
                                        kChords + kHeldKeys + ")");
            }
            e.verb = ScriptVerb::KeyPress;
            e.key = *key;
            break;
        }
        // Only parseKeyName is asked, so chords such as `ctrl+z` are refused here and `mods` stays
        // None.
        case ScriptVerb::KeyDown:
        case ScriptVerb::KeyUp: {
            // Back is a press only: it is never held.
            const auto key = parseKeyName(fields[2]);
            if (!key) {
                return fail(lineNo, "unknown key " + quoted(fields[2]) + " for " +
                                        std::string(info->name) + " (expected " + kHeldKeys + ")");
            }
            e.key = *key;
            break;
        }
        case ScriptVerb::Dump:
        case ScriptVerb::Screenshot:
            e.file = std::string(fields[2]);
            break;
        // findVerb does not return KeyPress; it is listed so that the switch names every verb.
        case ScriptVerb::KeyPress:
        case ScriptVerb::Up:
        case ScriptVerb::Up2:
        case ScriptVerb::Pause:
        case ScriptVerb::Resume:
        case ScriptVerb::Quit:
            break;
        }
        lastTime = *time;
        script.events.push_back(std::move(e));
    }
    return script;
}

std::variant<Script, ScriptError> loadScript(const std::string& path) {
    auto cannot = [&](int err) {
        return ScriptError{path, 0,
                           std::string("cannot read the script: ") +
                               (err ? std::strerror(err) : "unknown error")};
    };
    // The error_code overload does not throw. If the check itself fails, the path counts as no
    // directory and fopen reports the trouble. On Linux fopen can open a directory for reading,
    // and only the read then fails.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return ScriptError{path, 0, "cannot read the script: it is a directory"};
    }
    // Clears any older value, so that a failure that sets no errno is reported as unknown and not
    // as something unrelated.
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) {
        return cannot(errno);
    }
    // Read by the bound, not by the size the file reports: /dev/zero and pipes say 0.
    std::string text;
    std::size_t got = 0;
    for (;;) {
        // Starts at 64 KiB and doubles each time the buffer fills, up to one byte past the limit.
        // `got` is at most the limit here, so there is always room for at least one more byte.
        text.resize(std::min(std::max<std::size_t>(2 * got, 64 * 1024), kMaxScriptBytes + 1));
        const std::size_t want = text.size() - got;
        const std::size_t n = std::fread(text.data() + got, 1, want, in.get());
        got += n;
        // A short read means the end or an error; ferror tells which.
        if (n < want) {
            if (std::ferror(in.get())) {
                return cannot(errno);
            }
            break; // the end of the file
        }
        // That one extra byte proves the file too large. A file of exactly 64 MiB gets a last read
        // of one byte, which finds the end.
        if (got > kMaxScriptBytes) {
            break;
        }
    }
    if (got > kMaxScriptBytes) {
        return ScriptError{path, 0, "the script is larger than 64 MiB"};
    }
    // Drops the unread tail of the buffer, whose NUL bytes would otherwise be parsed as script
    // text.
    text.resize(got);
    return parseScript(text, path);
}

} // namespace glyph

// The headless script reader: any file either parses into events the runner can play (in
// time order, within the limits, every point written back readable) or is refused with
// one printable line naming a line of the file.
#include "FuzzCheck.h"

#include "platform/headless/Script.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

using namespace glyph;
using glyph::fuzz::check;

namespace {

// Takes a point through toString and parsePoint and wants the same kind, path and tool back. The
// coordinates are not compared; they only have to be finite.
void checkPoint(const ScriptPoint& p) {
    const std::string text = p.toString();
    const auto again = parsePoint(text);
    check(again.has_value(), "point written back unreadable", text);
    check(again->kind == p.kind && again->path == p.path && again->tool == p.tool,
          "point changed by a round trip", text);
    check(std::isfinite(p.xy.x) && std::isfinite(p.xy.y), "point coordinate", text);
}

// Says which verbs have a point in p worth checking. A verb missing from the list falls to the
// default and its point goes unchecked. Drag also uses q, which the caller checks itself.
bool hasPoint(ScriptVerb verb) {
    switch (verb) {
    case ScriptVerb::Down:
    case ScriptVerb::Move:
    case ScriptVerb::Down2:
    case ScriptVerb::Move2:
    case ScriptVerb::Tap:
    case ScriptVerb::Drag:
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = parseScript(text, "fuzz.txt");
    // Text after the last newline counts as a line even when empty, so "a\n" has 2 lines and an
    // empty file has 1.
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (const auto* error = std::get_if<ScriptError>(&result)) {
        const std::string line = error->toString();
        fuzz::checkPrintableLine(line, "script error");
        check(line.starts_with("fuzz.txt:"), "script error names the file", line);
        check(error->line >= 1 && error->line <= lines, "script error line", line);
        return 0;
    }
    const Script& script = std::get<Script>(result);
    check(script.events.size() <= kMaxScriptEvents, "event count");
    double last = 0;
    int lastLine = 0;
    for (const ScriptEvent& e : script.events) {
        // Equal times pass, since several events may share a moment. A NaN time fails, because its
        // comparisons are false.
        check(e.time >= last && e.time <= kLongestSeconds, "event time");
        // Strictly greater, so two events cannot come from one line of the file.
        check(e.line > lastLine && e.line <= lines, "event line");
        last = e.time;
        lastLine = e.line;
        if (hasPoint(e.verb)) {
            checkPoint(e.p);
        }
        if (e.verb == ScriptVerb::Drag) {
            checkPoint(e.q);
            check(e.seconds >= 0 && e.seconds <= kLongestSeconds, "drag duration");
        }
        check(e.verb != ScriptVerb::KeyBack || e.key == Key::Left, "back carries no key");
    }
    // An event may start at kLongestSeconds and a drag may then last kLongestSeconds more, hence
    // twice the limit.
    check(script.endTime() <= 2 * kLongestSeconds, "end time");
    return 0;
}

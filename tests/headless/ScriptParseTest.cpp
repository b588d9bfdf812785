/*
 * Feeds script texts to parseScript, files to loadScript and single numbers to parseSeconds, then
 * checks the events that come back or the wording of the refusal. The first two return a variant
 * holding a Script or a ScriptError; parseOk and parseError unwrap it for the tests and pass s.txt
 * as the file name, which is why expected messages begin with it. The larger tests are tables run
 * in a loop, with SCOPED_TRACE naming the row that failed. Messages are mostly compared in full,
 * so new wording or a new limit in the parser has to be carried over here.
 */
#include "platform/headless/Script.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace glyph;

namespace {

// ADD_FAILURE marks the test as failed but does not leave it, so a refused text comes back as an
// empty Script. Tests that index into the events therefore assert their number first or use at().
Script parseOk(std::string_view text) {
    auto r = parseScript(text, "s.txt");
    if (auto* err = std::get_if<ScriptError>(&r)) {
        ADD_FAILURE() << err->toString();
        return {};
    }
    return std::get<Script>(r);
}

// Gives the error as a user would read it, with file and line. A text that parses by mistake
// yields "(parsed)", which matches no expected message, so the comparison fails and shows why.
std::string parseError(std::string_view text) {
    auto r = parseScript(text, "s.txt");
    if (auto* err = std::get_if<ScriptError>(&r)) {
        return err->toString();
    }
    return "(parsed)";
}

using K = ScriptPoint::Kind;

// A row for a verb without a point expects the point to stay at its defaults: kind Screen, a
// default xy and an empty path. Stray data left in an unused point is caught that way.
struct VerbCase {
    const char* line;
    ScriptVerb verb;
    K kind = K::Screen;
    Vec2 xy;
    const char* path = "";
};

} // namespace

TEST(ScriptParse, EveryVerbAndPointForm) {
    // The prefix of a point picks its kind and is not stored: @Canvas/HomeUI/BtnPlay keeps the
    // path without the @. After name: the rest is taken as it stands, so a/b@c is one name in
    // which neither the slash nor the @ has a meaning. Coordinates may be negative or use an
    // exponent: 1e2 reads as 100.
    const VerbCase cases[] = {
        {"0 down 10,20", ScriptVerb::Down, K::Screen, {10, 20}, ""},
        {"0 move -3.5,1e2", ScriptVerb::Move, K::Screen, {-3.5f, 100}, ""},
        {"0 up", ScriptVerb::Up, K::Screen, {}, ""},
        {"0 down2 @Canvas/HomeUI/BtnPlay", ScriptVerb::Down2, K::Node, {}, "Canvas/HomeUI/BtnPlay"},
        {"0 move2 map:5,-7.25", ScriptVerb::Move2, K::Map, {5, -7.25f}, ""},
        {"0 up2", ScriptVerb::Up2, K::Screen, {}, ""},
        {"0 down name:BuildingFlip", ScriptVerb::Down, K::Name, {}, "BuildingFlip"},
        {"0 move name:a/b@c", ScriptVerb::Move, K::Name, {}, "a/b@c"},
        {"0 tap @Canvas", ScriptVerb::Tap, K::Node, {}, "Canvas"},
        {"0 key back", ScriptVerb::KeyBack, K::Screen, {}, ""},
        {"0 pause", ScriptVerb::Pause, K::Screen, {}, ""},
        {"0 resume", ScriptVerb::Resume, K::Screen, {}, ""},
        {"0 quit", ScriptVerb::Quit, K::Screen, {}, ""},
    };
    for (const VerbCase& c : cases) {
        SCOPED_TRACE(c.line);
        Script s = parseOk(c.line);
        ASSERT_EQ(s.events.size(), 1u);
        const ScriptEvent& e = s.events[0];
        EXPECT_EQ(e.verb, c.verb);
        EXPECT_EQ(e.p.kind, c.kind);
        // Compared without a tolerance, which works because -3.5, -7.25 and the whole numbers all
        // have exact float values.
        EXPECT_EQ(e.p.xy, c.xy);
        EXPECT_EQ(e.p.path, c.path);
    }
}

// `key` takes back or a game key (pressed and let go); keydown and keyup the game keys
// alone, each named in lower case.
TEST(ScriptParse, KeysByName) {
    struct Case {
        const char* name;
        Key key;
    };
    // The words up and down are also verbs. The place in the line decides: in `0 key up` the
    // second word is the verb and the third the key.
    const Case cases[] = {
        {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up},    {"down", Key::Down},
        {"w", Key::W},       {"a", Key::A},         {"s", Key::S},      {"d", Key::D},
        {"plus", Key::Plus}, {"minus", Key::Minus}, {"0", Key::Digit0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        Script s = parseOk("0 key " + n + "\n1 keydown " + n + "\n2 keyup " + n + "\n");
        ASSERT_EQ(s.events.size(), 3u);
        // In the order of the three lines parsed above, so index i pairs an event with the verb it
        // must have.
        const ScriptVerb verbs[] = {ScriptVerb::KeyPress, ScriptVerb::KeyDown, ScriptVerb::KeyUp};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(s.events[i].verb, verbs[i]);
            EXPECT_EQ(s.events[i].key, c.key);
            EXPECT_EQ(s.events[i].mods, KeyMods::None);
        }
        // KeyPress prints as the word a script uses for it, not as the name of its enumerator.
        EXPECT_STREQ(toString(s.events[0].verb), "key");
    }
}

// The chords are pressed and let go by `key` only: Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z
// redo.
TEST(ScriptParse, ChordsAreKeyPresses) {
    Script s = parseOk("0 key ctrl+z\n1 key ctrl+y\n2 key ctrl+shift+z\n");
    ASSERT_EQ(s.events.size(), 3u);
    // ctrl+z and ctrl+shift+z both store Key::Z and differ in mods alone, so code that handles the
    // event has to look at both fields to tell undo from redo.
    const Key keys[] = {Key::Z, Key::Y, Key::Z};
    const KeyMods mods[] = {KeyMods::Ctrl, KeyMods::Ctrl, KeyMods::Ctrl | KeyMods::Shift};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.events[i].verb, ScriptVerb::KeyPress);
        EXPECT_EQ(s.events[i].key, keys[i]);
        EXPECT_EQ(s.events[i].mods, mods[i]);
    }
    // Refused in turn: a chord held down, a chord let go on its own, a capital letter, and the
    // modifiers in the other order. The check is on the kind of result; the wording of key errors
    // is covered by BadLinesNameTheirLine.
    for (const char* bad :
         {"0 keydown ctrl+z\n", "0 keyup ctrl+y\n", "0 key ctrl+Z\n", "0 key shift+ctrl+z\n"}) {
        EXPECT_TRUE(std::holds_alternative<ScriptError>(parseScript(bad, "s.txt"))) << bad;
    }
}

// Toolbar indexes read as whole numbers; leading zeros are harmless.
TEST(ScriptParse, ToolPointsNameAToolbarIndex) {
    // 1000000 is the highest index taken; the table of bad lines has 1000001 refused. The second
    // line also shows a drag that starts on a tool point and ends on a map point.
    Script s = parseOk("0 tap tool:0\n0 drag tool:0005 map:1,2 0.5\n0 down tool:1000000\n");
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].p.kind, K::Tool);
    EXPECT_EQ(s.events[0].p.tool, 0);
    EXPECT_EQ(s.events[1].p.tool, 5);
    // The point prints from its parsed number and not from the script's text, so 0005 comes out as
    // 5.
    EXPECT_EQ(s.events[1].p.toString(), "tool:5");
    EXPECT_EQ(s.events[2].p.tool, 1000000);
}

// In the last check the drag starts at 1.5 and lasts 2 seconds, so the script ends at 3.5, well
// after the quit at 1.
TEST(ScriptParse, DragDumpAndScreenshotArguments) {
    // The dump and the screenshot share the time 2: equal times are allowed, and the events keep
    // the order of their lines.
    Script s = parseOk("1.5 drag 0,0 map:10,20 0.25\n"
                       "2 dump out/state.json\n"
                       "2 screenshot shot.png\n");
    ASSERT_EQ(s.events.size(), 3u);
    const ScriptEvent& drag = s.events[0];
    EXPECT_EQ(drag.verb, ScriptVerb::Drag);
    EXPECT_DOUBLE_EQ(drag.time, 1.5);
    EXPECT_EQ(drag.p.kind, K::Screen);
    // A drag fills two points, p for its start and q for its end, and their kinds need not match.
    EXPECT_EQ(drag.q.kind, K::Map);
    EXPECT_EQ(drag.q.xy, Vec2(10, 20));
    EXPECT_DOUBLE_EQ(drag.seconds, 0.25);
    EXPECT_EQ(s.events[1].verb, ScriptVerb::Dump);
    EXPECT_EQ(s.events[1].file, "out/state.json");
    EXPECT_EQ(s.events[2].verb, ScriptVerb::Screenshot);
    EXPECT_EQ(s.events[2].file, "shot.png");
    // The drag's end counts, not only its start.
    EXPECT_DOUBLE_EQ(parseOk("1 quit\n1.5 drag 0,0 1,1 2\n").endTime(), 3.5);
}

TEST(ScriptParse, CommentsBlankLinesLineEndsAndEqualTimes) {
    // Comments and blank lines count as lines, so the three events report 4, 5 and 7. If the #
    // before 0.1 quit were not honoured, that line would be refused for going back from 0.5. A \r
    // before the \n belongs to the line end; left in, it would become part of the key name back.
    // The last line shows that a final line end is not needed.
    Script s = parseOk("# a header\n"
                       "\n"
                       "   \t\n"
                       "0.5\ttap   1,2   # trailing comment\r\n"
                       "0.5 key back\r\n"
                       "#0.1 quit\n"
                       "1 up");
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].line, 4);
    EXPECT_EQ(s.events[0].p.xy, Vec2(1, 2));
    EXPECT_EQ(s.events[1].line, 5);
    EXPECT_EQ(s.events[2].line, 7);
    // An empty text is a valid script with no events. In the check after it the literal is split
    // behind \xBF because the hex escape would otherwise take in the 0 of 0.5.
    EXPECT_TRUE(parseOk("").events.empty());
    // A byte-order mark, as some editors save, is not part of the first time.
    EXPECT_EQ(parseOk("\xEF\xBB\xBF"
                      "0.5 tap 1,2\n")
                  .events.at(0)
                  .time,
              0.5);
}

TEST(ScriptParse, BadLinesNameTheirLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Points keep two refusals apart. Text of the wrong form gets the list of accepted forms, as
    // nan,1 and tool:-1 do. A well-formed number out of range gets the range: 1e400,0 does so
    // although it overflows a double, and tool:99999999999999999999 although it is too long for a
    // 64-bit integer. Times and durations have one message for both cases, so abc and 1e308 read
    // alike.
    const Case cases[] = {
        {"abc tap 1,2", "bad time \"abc\" (expected seconds, a number from 0 to 10000000)"},
        {"-1 tap 1,2", "bad time \"-1\" (expected seconds, a number from 0 to 10000000)"},
        {"1e400 quit", "bad time \"1e400\" (expected seconds, a number from 0 to 10000000)"},
        {"1e308 quit", "bad time \"1e308\" (expected seconds, a number from 0 to 10000000)"},
        {"10000000.01 quit",
         "bad time \"10000000.01\" (expected seconds, a number from 0 to 10000000)"},
        {"inf quit", "bad time \"inf\" (expected seconds, a number from 0 to 10000000)"},
        {"nan quit", "bad time \"nan\" (expected seconds, a number from 0 to 10000000)"},
        {"0x1p3 quit", "bad time \"0x1p3\" (expected seconds, a number from 0 to 10000000)"},
        {"1,5 quit", "bad time \"1,5\" (expected seconds, a number from 0 to 10000000)"},
        {"1.5", "missing verb after the time"},
        {"1 jump", "unknown verb \"jump\""},
        {"1 TAP 1,2", "unknown verb \"TAP\""},
        {"1 tap", "tap takes 1 argument (tap P), got 0"},
        {"1 up 1,2", "up takes 0 arguments (up), got 1"},
        {"1 drag 0,0 1,1", "drag takes 3 arguments (drag P Q SECONDS), got 2"},
        {"1 dump a.json b.json", "dump takes 1 argument (dump FILE), got 2"},
        {"1 key", "key takes 1 argument (key KEY), got 0"},
        {"1 key home", "unknown key \"home\" (expected back, ctrl+z, ctrl+y, "
                       "ctrl+shift+z, left, right, up, down, w, a, s, d, plus, minus or 0)"},
        {"1 key LEFT", "unknown key \"LEFT\" (expected back, ctrl+z, ctrl+y, "
                       "ctrl+shift+z, left, right, up, down, w, a, s, d, plus, minus or 0)"},
        {"1 key +", "unknown key \"+\" (expected back, ctrl+z, ctrl+y, ctrl+shift+z, left, "
                    "right, up, down, w, a, s, d, plus, minus or 0)"},
        {"1 keydown back", "unknown key \"back\" for keydown (expected left, right, up, down, "
                           "w, a, s, d, plus, minus or 0)"},
        {"1 keyup 1", "unknown key \"1\" for keyup (expected left, right, up, down, w, a, s, "
                      "d, plus, minus or 0)"},
        {"1 keydown", "keydown takes 1 argument (keydown KEY), got 0"},
        {"1 keyup left right", "keyup takes 1 argument (keyup KEY), got 2"},
        {"1 tap 1;2", "bad point \"1;2\" (expected X,Y, @PATH, map:X,Y, tool:K or name:NAME)"},
        {"1 tap 1,2,3", "bad point \"1,2,3\" (expected X,Y, @PATH, map:X,Y, tool:K or name:NAME)"},
        {"1 tap 1,", "bad point \"1,\" (expected X,Y, @PATH, map:X,Y, tool:K or name:NAME)"},
        {"1 tap nan,1", "bad point \"nan,1\" (expected X,Y, @PATH, map:X,Y, tool:K or name:NAME)"},
        {"1 move @", "bad point \"@\" (expected X,Y, @PATH, map:X,Y, tool:K or name:NAME)"},
        {"1 move @A//B", "bad point \"@A//B\" (expected X,Y, @PATH, map:X,Y, tool:K or name:NAME)"},
        {"1 down map:3", "bad point \"map:3\" (expected X,Y, @PATH, map:X,Y, tool:K or name:NAME)"},
        {"1 drag 0,0 x 1", "bad point \"x\" (expected X,Y, @PATH, map:X,Y, tool:K or name:NAME)"},
        {"1 tap tool:", "bad point \"tool:\" (expected X,Y, @PATH, map:X,Y, tool:K or name:NAME)"},
        {"1 tap tool:-1",
         "bad point \"tool:-1\" (expected X,Y, @PATH, map:X,Y, tool:K or name:NAME)"},
        {"1 tap tool:1.5",
         "bad point \"tool:1.5\" (expected X,Y, @PATH, map:X,Y, tool:K or name:NAME)"},
        {"1 tap tool:1000001", "bad point \"tool:1000001\" (K from 0 to 1000000)"},
        {"1 tap tool:99999999999999999999",
         "bad point \"tool:99999999999999999999\" (K from 0 to 1000000)"},
        {"1 tap name:", "bad point \"name:\" (expected X,Y, @PATH, map:X,Y, tool:K or name:NAME)"},
        {"1 tap 1000001,0", "bad point \"1000001,0\" (each coordinate from -1000000 to 1000000)"},
        {"1 tap map:0,-1e30",
         "bad point \"map:0,-1e30\" (each coordinate from -1000000 to 1000000)"},
        {"1 tap 1e400,0", "bad point \"1e400,0\" (each coordinate from -1000000 to 1000000)"},
        {"1 drag 0,0 1,1 -2",
         "bad duration \"-2\" (expected seconds, a number from 0 to 10000000)"},
        {"1 drag 0,0 1,1 soon",
         "bad duration \"soon\" (expected seconds, a number from 0 to 10000000)"},
        {"1 drag 0,0 1,1 1e308",
         "bad duration \"1e308\" (expected seconds, a number from 0 to 10000000)"},
        {"1 drag 0,0 1,1 infinity",
         "bad duration \"infinity\" (expected seconds, a number from 0 to 10000000)"},
    };
    // In the rows that get past the time it is 1 or 1.5, later than the 0 of the line before, so
    // the order of times is not what refuses them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Two good lines first, so the number must be the bad line's own.
        EXPECT_EQ(parseError(std::string("# header\n0 up\n") + c.line + "\n9 quit\n"),
                  std::string("s.txt:3: ") + c.message);
    }
}

TEST(ScriptParse, TimeGoingBackwardsIsRefused) {
    EXPECT_EQ(parseError("1 tap 1,1\n2 quit\n2 key back\n1.5 up\n"),
              "s.txt:4: time 1.5 goes back before 2");
}

TEST(ScriptParse, UnreadableFileIsReportedAsLineZero) {
    const std::string missing = "/nonexistent/dir/script.txt";
    auto r = loadScript(missing);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(r));
    // rfind with position 0 can match at the very start alone, so this is a starts-with test; what
    // follows the fixed words is left open.
    EXPECT_EQ(std::get<ScriptError>(r).toString().rfind(missing + ":0: cannot read the script", 0),
              0u);

    auto dir = loadScript(std::filesystem::temp_directory_path().string());
    ASSERT_TRUE(std::holds_alternative<ScriptError>(dir));
    EXPECT_EQ(std::get<ScriptError>(dir).line, 0);
}

TEST(ScriptParse, SecondsAreAPlainNumberUpToTheLongestTime) {
    struct Case {
        const char* text;
        std::optional<double> seconds; // nothing: refused
    };
    // The limit is inclusive: 1e7 passes and 10000000.000001 does not. Tiny values become 0, even
    // those a double can hold, such as 1e-310. So -1e-400 passes as 0, while -1e-300 is still a
    // negative number and is refused. The whole text must be the number: a space, a leading plus,
    // a trailing letter or an exponent without digits spoils it.
    const Case cases[] = {
        {"0", 0.0},
        {"2", 2.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1E3", 1000.0},
        {"0.15", 0.15},
        {"10000000", 1e7},
        {"1e7", 1e7},
        // Too small to count is 0, not "not a number"; so is minus zero.
        {"1e-400", 0.0},
        {"4.9e-324", 0.0},
        {"1e-310", 0.0},
        {"-0", 0.0},
        {"-1e-400", 0.0},
        {"10000000.000001", std::nullopt},
        {"1e308", std::nullopt},
        {"1e400", std::nullopt},
        {"inf", std::nullopt},
        {"infinity", std::nullopt},
        {"nan", std::nullopt},
        {"-nan", std::nullopt},
        {"-1", std::nullopt},
        {"-1e-300", std::nullopt},
        {"0x1p3", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1e", std::nullopt},
        {"1s", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = parseSeconds(c.text);
        EXPECT_EQ(got, c.seconds);
        // -0.0 == 0.0 holds for doubles, so the comparison above cannot notice a minus sign that
        // was kept; signbit can.
        if (got) {
            EXPECT_FALSE(std::signbit(*got)); // -0 prints as 0 in dumps and messages
        }
    }
}

// The first text is given with its length, 11, because a string_view made from the bare literal
// would end at the NUL and hold just "1 ta".
TEST(ScriptParse, ErrorLinesAreOnePrintableLine) {
    // A NUL no longer cuts the message; control bytes and bad UTF-8 in the file name and
    // the line are escaped.
    auto r = parseScript(std::string_view("1 ta\0p 1,1\n", 11), "a\rb\xff.txt");
    ASSERT_TRUE(std::holds_alternative<ScriptError>(r));
    // The doubled backslashes are C++ spelling: the message holds a visible backslash followed by
    // r or xff, not the raw bytes.
    EXPECT_EQ(std::get<ScriptError>(r).toString(), "a\\rb\\xff.txt:1: unknown verb \"ta\\x00p\"");
    // The byte c3 opens a two-byte UTF-8 sequence which the slash cannot complete, so the byte is
    // escaped and the slash is kept.
    EXPECT_EQ(parseError("0 tap @Canvas/\xc3/\n"),
              "s.txt:1: bad point \"@Canvas/\\xc3/\" (expected X,Y, @PATH, map:X,Y, tool:K or "
              "name:NAME)");
    // A CR alone is not a line end: it stays in the line, shown as \r.
    EXPECT_EQ(parseError("0 up\r0 up\n"), "s.txt:1: unknown verb \"up\\r0\"");
}

TEST(ScriptParse, TooManyEventsAreRefusedAtTheFirstOneTooMany) {
    std::string text;
    // Time 0 throughout is allowed and the text stays near 5 MB, far below the size limit, so the
    // number of events is the one rule at stake.
    for (std::size_t i = 0; i < kMaxScriptEvents; ++i) {
        text += "0 up\n";
    }
    EXPECT_EQ(parseOk(text).events.size(), kMaxScriptEvents);
    text += "# the next one is too many\n0 up\n";
    EXPECT_EQ(parseError(text), "s.txt:1000002: more than 1000000 events");
}

TEST(ScriptParse, ReadingStopsAtTheSizeBound) {
    // Endless files report a size of 0: the bound is on what is read.
    auto zero = loadScript("/dev/zero");
    // /dev/zero has no end, so loading it would not return if the file were read to its end before
    // its size was checked.
    ASSERT_TRUE(std::holds_alternative<ScriptError>(zero));
    EXPECT_EQ(std::get<ScriptError>(zero).toString(),
              "/dev/zero:0: the script is larger than 64 MiB");

    // One comment line padded (sparsely) to the bound is fine; one byte more is not.
    const glyph::test::TempDir dir("script_bound");
    const auto path = dir / "script.txt";
    { std::ofstream(path, std::ios::binary) << "1 quit #"; }
    // The braces above close the stream, so its bytes are in the file before it grows. Growing
    // fills up with zero bytes, which fall behind the # and so belong to the comment.
    std::filesystem::resize_file(path, kMaxScriptBytes);
    auto fits = loadScript(path.string());
    // The text after << is evaluated just when the assertion fails, so std::get<ScriptError> does
    // not throw on a script that loaded.
    ASSERT_TRUE(std::holds_alternative<Script>(fits)) << std::get<ScriptError>(fits).toString();
    EXPECT_EQ(std::get<Script>(fits).events.size(), 1u);
    // The added byte is one more zero in the same comment, so the size is the sole reason for the
    // refusal.
    std::filesystem::resize_file(path, kMaxScriptBytes + 1);
    auto over = loadScript(path.string());
    ASSERT_TRUE(std::holds_alternative<ScriptError>(over));
    EXPECT_EQ(std::get<ScriptError>(over).toString(),
              path.string() + ":0: the script is larger than 64 MiB");
}

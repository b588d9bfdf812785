#include "platform/headless/Script.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace glyph;

namespace {

Script parseOk(std::string_view text) {
    auto r = parseScript(text, "s.txt");
    if (auto* err = std::get_if<ScriptError>(&r)) {
        ADD_FAILURE() << err->toString();
        return {};
    }
    return std::get<Script>(r);
}

std::string parseError(std::string_view text) {
    auto r = parseScript(text, "s.txt");
    if (auto* err = std::get_if<ScriptError>(&r)) {
        return err->toString();
    }
    return "(parsed)";
}

using K = ScriptPoint::Kind;

struct VerbCase {
    const char* line;
    ScriptVerb verb;
    K kind = K::Screen;
    Vec2 xy;
    const char* path = "";
};

} // namespace

TEST(ScriptParse, EveryVerbAndPointForm) {
    const VerbCase cases[] = {
        {"0 down 10,20", ScriptVerb::Down, K::Screen, {10, 20}, ""},
        {"0 move -3.5,1e2", ScriptVerb::Move, K::Screen, {-3.5f, 100}, ""},
        {"0 up", ScriptVerb::Up, K::Screen, {}, ""},
        {"0 down2 @Canvas/HomeUI/BtnPlay", ScriptVerb::Down2, K::Node, {}, "Canvas/HomeUI/BtnPlay"},
        {"0 move2 map:5,-7.25", ScriptVerb::Move2, K::Map, {5, -7.25f}, ""},
        {"0 up2", ScriptVerb::Up2, K::Screen, {}, ""},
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
        EXPECT_EQ(e.p.xy, c.xy);
        EXPECT_EQ(e.p.path, c.path);
    }
}

TEST(ScriptParse, DragDumpAndScreenshotArguments) {
    Script s = parseOk("1.5 drag 0,0 map:10,20 0.25\n"
                       "2 dump out/state.json\n"
                       "2 screenshot shot.png\n");
    ASSERT_EQ(s.events.size(), 3u);
    const ScriptEvent& drag = s.events[0];
    EXPECT_EQ(drag.verb, ScriptVerb::Drag);
    EXPECT_DOUBLE_EQ(drag.time, 1.5);
    EXPECT_EQ(drag.p.kind, K::Screen);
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
    const Case cases[] = {
        {"abc tap 1,2", "bad time \"abc\" (expected seconds, a number not below 0)"},
        {"-1 tap 1,2", "bad time \"-1\" (expected seconds, a number not below 0)"},
        {"1e400 quit", "bad time \"1e400\" (expected seconds, a number not below 0)"},
        {"1,5 quit", "bad time \"1,5\" (expected seconds, a number not below 0)"},
        {"1.5", "missing verb after the time"},
        {"1 jump", "unknown verb \"jump\""},
        {"1 TAP 1,2", "unknown verb \"TAP\""},
        {"1 tap", "tap takes 1 argument (tap P), got 0"},
        {"1 up 1,2", "up takes 0 arguments (up), got 1"},
        {"1 drag 0,0 1,1", "drag takes 3 arguments (drag P Q SECONDS), got 2"},
        {"1 dump a.json b.json", "dump takes 1 argument (dump FILE), got 2"},
        {"1 key", "key takes 1 argument (key back), got 0"},
        {"1 key home", "unknown key \"home\" (expected back)"},
        {"1 tap 1;2", "bad point \"1;2\" (expected X,Y, @PATH or map:X,Y)"},
        {"1 tap 1,2,3", "bad point \"1,2,3\" (expected X,Y, @PATH or map:X,Y)"},
        {"1 tap 1,", "bad point \"1,\" (expected X,Y, @PATH or map:X,Y)"},
        {"1 tap nan,1", "bad point \"nan,1\" (expected X,Y, @PATH or map:X,Y)"},
        {"1 move @", "bad point \"@\" (expected X,Y, @PATH or map:X,Y)"},
        {"1 move @A//B", "bad point \"@A//B\" (expected X,Y, @PATH or map:X,Y)"},
        {"1 down map:3", "bad point \"map:3\" (expected X,Y, @PATH or map:X,Y)"},
        {"1 drag 0,0 x 1", "bad point \"x\" (expected X,Y, @PATH or map:X,Y)"},
        {"1 drag 0,0 1,1 -2", "bad duration \"-2\" (expected seconds, a number not below 0)"},
        {"1 drag 0,0 1,1 soon", "bad duration \"soon\" (expected seconds, a number not below 0)"},
    };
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
    EXPECT_EQ(std::get<ScriptError>(r).toString().rfind(missing + ":0: cannot read the script", 0),
              0u);

    auto dir = loadScript(std::filesystem::temp_directory_path().string());
    ASSERT_TRUE(std::holds_alternative<ScriptError>(dir));
    EXPECT_EQ(std::get<ScriptError>(dir).line, 0);
}

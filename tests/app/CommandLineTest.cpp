#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyph;

namespace {

std::variant<CommandLine, FlagError> parse(std::vector<std::string_view> args) {
    return parseCommandLine(args);
}

CommandLine parseOk(std::vector<std::string_view> args) {
    auto r = parse(args);
    if (auto* err = std::get_if<FlagError>(&r)) {
        ADD_FAILURE() << err->message;
        return {};
    }
    return std::get<CommandLine>(r);
}

} // namespace

TEST(CommandLine, HeadlessRunWithEveryValueFlag) {
    CommandLine cl = parseOk({"--headless", "--script", "s.txt", "--until=2.5", "--dump", "d.json",
                              "--data-dir", "data", "--seed", "42", "--size", "720x1280"});
    EXPECT_EQ(cl.mode, CommandLine::Mode::Run);
    const AppOptions& o = cl.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.untilSeconds, 2.5);
    EXPECT_EQ(o.dumpFile, "d.json");
    EXPECT_EQ(o.dataDir, "data");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);

    CommandLine window = parseOk({"--until", "1"}); // the window can stop by itself too
    EXPECT_FALSE(window.options.headless);
    EXPECT_EQ(window.options.untilSeconds, 1.0);
    EXPECT_FALSE(window.options.seed.has_value());
    EXPECT_EQ(window.options.width, 0);
}

TEST(CommandLine, ModesAndCheckContentsOptionalDir) {
    EXPECT_EQ(parseOk({"--help"}).mode, CommandLine::Mode::Help);
    EXPECT_EQ(parseOk({"--version"}).mode, CommandLine::Mode::Version);
    CommandLine shipped = parseOk({"--check-content"});
    EXPECT_EQ(shipped.mode, CommandLine::Mode::CheckContent);
    EXPECT_EQ(shipped.checkContentDir, "");
    EXPECT_EQ(parseOk({"--check-content", "my/tables"}).checkContentDir, "my/tables");
    EXPECT_EQ(parseOk({"--check-content", "--seed", "1"}).checkContentDir, "");
}

TEST(CommandLine, RefusedFlagsGiveOneClearLine) {
    struct Case {
        std::vector<std::string_view> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--foo"}, "glyphmill: unknown flag --foo"},
        {{"-h"}, "glyphmill: unexpected argument -h"},
        {{"script.txt"}, "glyphmill: unexpected argument script.txt"},
        {{"--headless", "--script"}, "glyphmill: --script needs a file"},
        {{"--headless", "--script", "--until", "1"}, "glyphmill: --script needs a file"},
        {{"--headless", "--dump="}, "glyphmill: --dump needs a file"},
        {{"--data-dir"}, "glyphmill: --data-dir needs a directory"},
        {{"--headless", "--until"}, "glyphmill: --until needs a number of seconds"},
        {{"--headless", "--until", "-1"},
         "glyphmill: bad --until \"-1\" (expected seconds, a number not below 0)"},
        {{"--headless", "--until", "2s"},
         "glyphmill: bad --until \"2s\" (expected seconds, a number not below 0)"},
        {{"--seed", "-3"},
         "glyphmill: bad --seed \"-3\" (expected a whole number from 0 to 18446744073709551615)"},
        {{"--size", "1080"},
         "glyphmill: bad --size \"1080\" (expected WxH in pixels, such as 1080x1920)"},
        {{"--size", "0x1920"},
         "glyphmill: bad --size \"0x1920\" (expected WxH in pixels, such as 1080x1920)"},
        {{"--headless=yes"}, "glyphmill: --headless takes no value"},
        {{"--script", "s.txt"}, "glyphmill: --script needs --headless"},
        {{"--until", "3", "--dump", "d.json"}, "glyphmill: --dump needs --headless"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = parse(c.args);
        ASSERT_TRUE(std::holds_alternative<FlagError>(r));
        EXPECT_EQ(std::get<FlagError>(r).message, c.message);
    }
}

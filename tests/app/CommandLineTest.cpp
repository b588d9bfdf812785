/*
 * Checks how a list of command-line words turns into either a filled CommandLine or a FlagError
 * holding one line of text. The words go straight to parseCommandLine, without running the game's
 * binary. Tests that expect success read their options through parseOk, which turns a refusal into
 * a test failure, while the table of refusals goes through parse and compares whole messages. Many
 * limits are covered from both sides: the last accepted value in the final test, the first refused
 * one in the table. The tests share no state, so their order does not matter.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace glyph;

namespace {

// Takes a vector so that a test can write its words as a braced list. The views point at string
// literals, which outlive the call and its result.
std::variant<CommandLine, FlagError> parse(std::vector<std::string_view> args) {
    return parseCommandLine(args);
}

// For words that must be accepted. A refusal is recorded as a failure with the parser's own
// message, and the test then carries on with a default CommandLine, so further mismatches after
// that first failure may just be its echo.
CommandLine parseOk(std::vector<std::string_view> args) {
    auto r = parse(args);
    // get_if gives null when the variant holds the other alternative, so this both tests for an
    // error and fetches it.
    if (auto* err = std::get_if<FlagError>(&r)) {
        // ADD_FAILURE rather than a FAIL or ASSERT macro: those return without a value, which does
        // not compile in a function that returns a CommandLine.
        ADD_FAILURE() << err->message;
        return {};
    }
    // Cannot throw here, since the error alternative has already returned above.
    return std::get<CommandLine>(r);
}

} // namespace

TEST(CommandLine, HeadlessRunWithEveryValueFlag) {
    // Mixes both spellings on purpose: --until=2.5 carries its value after an equals sign, the
    // other values are the following word.
    CommandLine cl = parseOk({"--headless", "--script", "s.txt", "--until=2.5", "--dump", "d.json",
                              "--data-dir", "data", "--seed", "42", "--size", "720x1280"});
    EXPECT_EQ(cl.mode, CommandLine::Mode::Run);
    const AppOptions& o = cl.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptFile, "s.txt");
    // An exact comparison is sound because 2.5 has an exact binary form. An option without a value
    // compares unequal to any number, so this also proves that the flag was stored.
    EXPECT_EQ(o.untilSeconds, 2.5);
    EXPECT_EQ(o.dumpFile, "d.json");
    EXPECT_EQ(o.dataDir, "data");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);

    // Unlike --script and --dump, which the table of refusals shows being turned down without
    // --headless, --until is accepted alone.
    CommandLine window = parseOk({"--until", "1"}); // the window can stop by itself too
    EXPECT_FALSE(window.options.headless);
    EXPECT_EQ(window.options.untilSeconds, 1.0);
    // From here on, flags that were not given. An absent seed is an empty optional and not 0,
    // because 0 can be asked for as a seed.
    EXPECT_FALSE(window.options.seed.has_value());
    // A width of 0 can stand for no --size given, since --size itself refuses a side of 0.
    EXPECT_EQ(window.options.width, 0);
    EXPECT_EQ(window.options.ads, AdFill::Fill);
    EXPECT_FALSE(window.options.date.has_value());
    // 2028 is a leap year, so 29 February is a real date; the same day in 2027 is among the
    // refusals.
    const CommandLine daily = parseOk({"--date", "2028-02-29", "--daily"}); // the window's too
    // The extra parentheses keep the macro from splitting the braced date at its commas.
    EXPECT_EQ(daily.options.date, (CalendarDate{2028, 2, 29}));
    EXPECT_TRUE(daily.options.startDaily);
    // Each pair needs the same type for the braced list to be deduced, hence the explicit
    // std::pair on every entry.
    for (const auto& [text, fill] :
         {std::pair{"fill", AdFill::Fill}, std::pair{"fail", AdFill::Fail},
          std::pair{"off", AdFill::Off}}) {
        EXPECT_EQ(parseOk({"--ads", text}).options.ads, fill) << text; // the window's too
    }
    EXPECT_EQ(window.options.language, "");
    // The given code is normalised before it is stored: a dash becomes an underscore (pt-BR to
    // pt_BR), capitals are lowered (FR to fr), and a region is dropped where the language is
    // offered without one (it_IT to it).
    for (const auto& [text, code] : {std::pair{"de", "de"}, std::pair{"pt-BR", "pt_BR"},
                                     std::pair{"FR", "fr"}, std::pair{"it_IT", "it"}}) {
        EXPECT_EQ(parseOk({"--lang", text}).options.language, code) << text;
    }
}

// The directory after --check-content may be left out, which makes the word that follows it
// ambiguous; the last check settles that case.
TEST(CommandLine, ModesAndCheckContentsOptionalDir) {
    EXPECT_EQ(parseOk({"--help"}).mode, CommandLine::Mode::Help);
    EXPECT_EQ(parseOk({"--version"}).mode, CommandLine::Mode::Version);
    CommandLine shipped = parseOk({"--check-content"});
    EXPECT_EQ(shipped.mode, CommandLine::Mode::CheckContent);
    EXPECT_EQ(shipped.checkContentDir, "");
    EXPECT_EQ(parseOk({"--check-content", "my/tables"}).checkContentDir, "my/tables");
    // A word starting with two dashes is the next flag, not the directory. Were --seed taken as
    // the directory, checkContentDir would not be empty.
    EXPECT_EQ(parseOk({"--check-content", "--seed", "1"}).checkContentDir, "");
}

// Each row is refused for one reason, and the complete text is compared, so rewording a message in
// the parser means changing its rows here too.
TEST(CommandLine, RefusedFlagsGiveOneClearLine) {
    struct Case {
        std::vector<std::string_view> args;
        // The whole expected line, program name included. Where it shows a backslash before n, r
        // or x, the source doubles it: the message must hold the visible escape, not the raw byte.
        const char* message;
    };
    // Missing and malformed values differ: "--script" followed by "--until" lacks its file, while
    // "--until=" has an empty value and is reported as bad. Several numbers are refused for their
    // form and not their size: 0x1p3 is 8 and +5 is 5, both within range. Others sit just past a
    // limit, such as 16385 for a side, 28 for a level and 18446744073709551616, which is 2 to the
    // power 64. The side 99999999999 overflows 32 bits and the 23-digit one overflows 64, so
    // neither may wrap round into the allowed range.
    const Case cases[] = {
        {{"--foo"}, "glyphmill: unknown flag --foo"},
        {{"-h"}, "glyphmill: unexpected argument -h"},
        {{"script.txt"}, "glyphmill: unexpected argument script.txt"},
        {{"--headless", "--script"}, "glyphmill: --script needs a file"},
        {{"--headless", "--script", "--until", "1"}, "glyphmill: --script needs a file"},
        {{"--headless", "--dump="}, "glyphmill: --dump needs a file"},
        {{"--data-dir"}, "glyphmill: --data-dir needs a directory"},
        {{"--headless", "--until"}, "glyphmill: --until needs a number of seconds"},
        {{"--headless", "--until=-1"},
         "glyphmill: bad --until \"-1\" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--until=2s"},
         "glyphmill: bad --until \"2s\" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--until=1e308"},
         "glyphmill: bad --until \"1e308\" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--until=10000000.5"},
         "glyphmill: bad --until \"10000000.5\" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--until=inf"},
         "glyphmill: bad --until \"inf\" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--until=nan"},
         "glyphmill: bad --until \"nan\" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--until=-nan"},
         "glyphmill: bad --until \"-nan\" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--until=0x1p3"},
         "glyphmill: bad --until \"0x1p3\" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--until=+5"},
         "glyphmill: bad --until \"+5\" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--until= 5"},
         "glyphmill: bad --until \" 5\" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--until=5 "},
         "glyphmill: bad --until \"5 \" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--until=1e"},
         "glyphmill: bad --until \"1e\" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--until=-0.5"},
         "glyphmill: bad --until \"-0.5\" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--until="},
         "glyphmill: bad --until \"\" (expected seconds, a number from 0 to 10000000)"},
        {{"--seed=-3"},
         "glyphmill: bad --seed \"-3\" (expected a whole number from 0 to 18446744073709551615)"},
        {{"--seed=18446744073709551616"},
         "glyphmill: bad --seed \"18446744073709551616\" (expected a whole number from 0 to "
         "18446744073709551615)"},
        {{"--seed=+1"},
         "glyphmill: bad --seed \"+1\" (expected a whole number from 0 to 18446744073709551615)"},
        {{"--seed= 1"},
         "glyphmill: bad --seed \" 1\" (expected a whole number from 0 to 18446744073709551615)"},
        {{"--seed=1.5"},
         "glyphmill: bad --seed \"1.5\" (expected a whole number from 0 to 18446744073709551615)"},
        {{"--seed="},
         "glyphmill: bad --seed \"\" (expected a whole number from 0 to 18446744073709551615)"},
        {{"--seed=0x10"},
         "glyphmill: bad --seed \"0x10\" (expected a whole number from 0 to 18446744073709551615)"},
        {{"--size=1080"},
         "glyphmill: bad --size \"1080\" (expected WxH in pixels, each side 1 to 16384, such as "
         "1080x1920)"},
        {{"--size=0x1920"},
         "glyphmill: bad --size \"0x1920\" (expected WxH in pixels, each side 1 to 16384, such as "
         "1080x1920)"},
        {{"--size=1080x0"},
         "glyphmill: bad --size \"1080x0\" (expected WxH in pixels, each side 1 to 16384, such as "
         "1080x1920)"},
        {{"--size=-5x5"},
         "glyphmill: bad --size \"-5x5\" (expected WxH in pixels, each side 1 to 16384, such as "
         "1080x1920)"},
        {{"--size=16385x10"},
         "glyphmill: bad --size \"16385x10\" (expected WxH in pixels, each side 1 to 16384, such "
         "as "
         "1080x1920)"},
        {{"--size=10x16385"},
         "glyphmill: bad --size \"10x16385\" (expected WxH in pixels, each side 1 to 16384, such "
         "as "
         "1080x1920)"},
        {{"--size=99999999999x5"},
         "glyphmill: bad --size \"99999999999x5\" (expected WxH in pixels, each side 1 to 16384, "
         "such as "
         "1080x1920)"},
        {{"--size=99999999999999999999999x5"},
         "glyphmill: bad --size \"99999999999999999999999x5\" (expected WxH in pixels, each side 1 "
         "to 16384, such as "
         "1080x1920)"},
        {{"--size=10x"},
         "glyphmill: bad --size \"10x\" (expected WxH in pixels, each side 1 to 16384, such as "
         "1080x1920)"},
        {{"--size=x10"},
         "glyphmill: bad --size \"x10\" (expected WxH in pixels, each side 1 to 16384, such as "
         "1080x1920)"},
        {{"--size=10x10x10"},
         "glyphmill: bad --size \"10x10x10\" (expected WxH in pixels, each side 1 to 16384, such "
         "as "
         "1080x1920)"},
        {{"--size=+10x10"},
         "glyphmill: bad --size \"+10x10\" (expected WxH in pixels, each side 1 to 16384, such as "
         "1080x1920)"},
        {{"--size=10 x10"},
         "glyphmill: bad --size \"10 x10\" (expected WxH in pixels, each side 1 to 16384, such as "
         "1080x1920)"},
        {{"--size=1080X1920"},
         "glyphmill: bad --size \"1080X1920\" (expected WxH in pixels, each side 1 to 16384, such "
         "as "
         "1080x1920)"},
        // Values and flags are anyone's bytes: the line stays one printable line.
        {{"--until", "1\n"},
         "glyphmill: bad --until \"1\\n\" (expected seconds, a number from 0 to 10000000)"},
        {{"--size", "\xff\r"},
         "glyphmill: bad --size \"\\xff\\r\" (expected WxH in pixels, each side 1 to 16384, "
         "such as 1080x1920)"},
        {{"--fo\x01o"}, "glyphmill: unknown flag --fo\\x01o"},
        {{"--analytics-fail=1"}, "glyphmill: --analytics-fail takes no value"},
        {{"--level"}, "glyphmill: --level needs a level number"},
        {{"--level=28"}, "glyphmill: bad --level \"28\" (expected a level index, 0 to 27)"},
        {{"--level=-1"}, "glyphmill: bad --level \"-1\" (expected a level index, 0 to 27)"},
        {{"--level=3.0"}, "glyphmill: bad --level \"3.0\" (expected a level index, 0 to 27)"},
        {{"--level=99999999999999999999"},
         "glyphmill: bad --level \"99999999999999999999\" (expected a level index, 0 to 27)"},
        {{"--ads"}, "glyphmill: --ads needs fill, fail or off"},
        {{"--ads=Fill"}, "glyphmill: bad --ads \"Fill\" (expected fill, fail or off)"},
        {{"--safe-area"}, "glyphmill: --safe-area needs L,T,R,B"},
        {{"--safe-area=0,130,0"},
         "glyphmill: bad --safe-area \"0,130,0\" (expected L,T,R,B in "
         "pixels, each 0 to 16384, such as 0,130,0,80)"},
        {{"--safe-area=0,130,0,80,1"},
         "glyphmill: bad --safe-area \"0,130,0,80,1\" (expected "
         "L,T,R,B in pixels, each 0 to 16384, such as 0,130,0,80)"},
        {{"--safe-area=0,,0,80"},
         "glyphmill: bad --safe-area \"0,,0,80\" (expected L,T,R,B in "
         "pixels, each 0 to 16384, such as 0,130,0,80)"},
        {{"--safe-area=-1,0,0,0"},
         "glyphmill: bad --safe-area \"-1,0,0,0\" (expected L,T,R,B in "
         "pixels, each 0 to 16384, such as 0,130,0,80)"},
        {{"--safe-area=0,16385,0,0"},
         "glyphmill: bad --safe-area \"0,16385,0,0\" (expected "
         "L,T,R,B in pixels, each 0 to 16384, such as 0,130,0,80)"},
        {{"--safe-area=0.5,0,0,0"},
         "glyphmill: bad --safe-area \"0.5,0,0,0\" (expected L,T,R,B "
         "in pixels, each 0 to 16384, such as 0,130,0,80)"},
        {{"--lang"}, "glyphmill: --lang needs a language code"},
        {{"--lang=ja"}, "glyphmill: bad --lang \"ja\" (expected one of en, de, fr, es, pt_BR, it)"},
        {{"--headless=yes"}, "glyphmill: --headless takes no value"},
        {{"--date"}, "glyphmill: --date needs a date YYYY-MM-DD"},
        {{"--date=2027-02-29"},
         "glyphmill: bad --date \"2027-02-29\" (expected a real date "
         "YYYY-MM-DD from 2000-01-01 to 2200-12-31)"},
        {{"--date", "1999-12-31"},
         "glyphmill: bad --date \"1999-12-31\" (expected a real date "
         "YYYY-MM-DD from 2000-01-01 to 2200-12-31)"},
        {{"--date", "2201-01-01"},
         "glyphmill: bad --date \"2201-01-01\" (expected a real date "
         "YYYY-MM-DD from 2000-01-01 to 2200-12-31)"},
        {{"--date", "2027-1-2"},
         "glyphmill: bad --date \"2027-1-2\" (expected a real date "
         "YYYY-MM-DD from 2000-01-01 to 2200-12-31)"},
        {{"--daily=1"}, "glyphmill: --daily takes no value"},
        {{"--daily", "--level", "3"},
         "glyphmill: --daily and --level both pick the first play; give one"},
        {{"--script", "s.txt"}, "glyphmill: --script needs --headless"},
        {{"--until", "3", "--dump", "d.json"}, "glyphmill: --dump needs --headless"},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the expected message identifies the failing one.
        SCOPED_TRACE(c.message);
        // Uses parse and not parseOk, because here a refusal is the wanted outcome.
        auto r = parse(c.args);
        // Must be an ASSERT: std::get below throws if the words were accepted. It also ends the
        // test, so rows after a wrongly accepted one are not tried.
        ASSERT_TRUE(std::holds_alternative<FlagError>(r));
        EXPECT_EQ(std::get<FlagError>(r).message, c.message);
    }
}

// The accepted side of the limits. A value of 0 is checked as given and kept apart from a flag
// that was left out.
TEST(CommandLine, NumbersAtTheEdgesOfTheirRange) {
    struct Case {
        // Passed as a separate word after --until, so the "-0" row also shows that a single
        // leading dash does not make a word a flag.
        std::string_view until;
        double seconds;
    };
    // Too small to count is 0; -0 is 0; the longest time is allowed.
    const Case untils[] = {{"0", 0},    {"-0", 0},     {"1e-400", 0},     {"4.9e-324", 0},
                           {".5", 0.5}, {"1E3", 1000}, {"10000000", 1e7}, {"0.15", 0.15}};
    // The comparison is exact, so 0.15 must come out as the same double the compiler makes of the
    // literal. 4.9e-324 is the smallest positive double and could be stored, yet 0 is expected for
    // it, just as for 1e-400, which is too small for a double at all.
    for (const Case& c : untils) {
        SCOPED_TRACE(c.until);
        const auto until = parseOk({"--headless", "--until", c.until}).options.untilSeconds;
        // Stops before the optional is dereferenced, which would be undefined if it were empty.
        ASSERT_TRUE(until);
        EXPECT_EQ(*until, c.seconds);
        // Needed beside the equality check, because -0.0 == 0.0 is true: a kept minus sign from
        // "-0" would pass unnoticed above.
        EXPECT_FALSE(std::signbit(*until));
    }
    // Level 0 is a real choice, so startLevel has to tell it from no choice at all; an empty
    // optional would not equal 0 here.
    EXPECT_EQ(parseOk({"--level", "0"}).options.startLevel, 0);
    EXPECT_EQ(parseOk({"--headless", "--level=27"}).options.startLevel, 27);
    // An empty list of words is valid and leaves the level unset.
    EXPECT_FALSE(parseOk({}).options.startLevel.has_value());
    EXPECT_TRUE(parseOk({"--analytics-fail"}).options.analyticsFail); // the window too
    EXPECT_FALSE(parseOk({}).options.analyticsFail);
    EXPECT_EQ(parseOk({"--seed", "0"}).options.seed, 0u);
    // 2 to the power 64 minus 1, the largest unsigned 64-bit number. It would not survive a trip
    // through a signed integer or a double.
    EXPECT_EQ(parseOk({"--seed", "18446744073709551615"}).options.seed, 18446744073709551615u);
    // One pixel is the smallest side; 0 is refused in the table above.
    const CommandLine smallest = parseOk({"--size", "1x1"});
    EXPECT_EQ(smallest.options.width, 1);
    EXPECT_EQ(smallest.options.height, 1);
    // A notched phone's insets, left, top, right, bottom; the window takes them too.
    EXPECT_EQ(parseOk({"--safe-area", "0,130,0,80"}).options.safeArea,
              (glyph::Insets{0, 130, 0, 80}));
    // Insets may be 0, unlike the sides of --size. The lone 7 in third place lands in the third
    // member, which would show up a swap of right with any of the others.
    EXPECT_EQ(parseOk({"--headless", "--safe-area=16384,0,7,16384"}).options.safeArea,
              (glyph::Insets{16384, 0, 7, 16384}));
    EXPECT_EQ(parseOk({}).options.safeArea, glyph::Insets{});
    // Both sides may be at their limit of 16384 together; each is checked by itself in the
    // refusals, where 16385 fails on either side of the x.
    const CommandLine largest = parseOk({"--size=16384x16384"});
    EXPECT_EQ(largest.options.width, 16384);
    EXPECT_EQ(largest.options.height, 16384);
}

/*
 * Turns the program's arguments into a CommandLine, or into a FlagError for the first thing that
 * does not fit, and holds the help text. One pass runs from left to right: each argument is split
 * at '=', matched to a flag, and its value is checked by a small strict parser before it is stored
 * in the options. Rules that involve two flags wait until the pass is over, so the order of flags
 * does not matter to them. Nothing is kept between calls.
 */
#include "app/CommandLine.h"

#include "base/CalendarDate.h"
#include "base/PrintableText.h"
#include "platform/headless/Script.h"
#include "player/Texts.h"
#include "rules/tables/Config.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace glyph {

namespace {

// The messages for --size and --safe-area spell this number out as 16384, so they have to change
// with it.
constexpr int kMaxScreenSide = 16384;

// Digits only: no sign, no spaces.
template <class T> std::optional<T> parseUnsigned(std::string_view s) {
    // from_chars would take a leading minus for a signed T, so the first character is checked
    // here. This also turns away empty text.
    if (s.empty() || s.front() < '0' || s.front() > '9') {
        return std::nullopt;
    }
    T v = 0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, v);
    // A number too large for T sets ec, and leftover text leaves ptr short of the end: "12px"
    // stops at 'p' and is refused rather than read as 12.
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return v;
}

// Each side a whole number, 1 to kMaxScreenSide; "WxH", nothing around it.
std::optional<std::pair<int, int>> parseSize(std::string_view s) {
    // The split is at the first 'x', so "1x2x3" leaves "2x3" as the height, which parseUnsigned
    // refuses.
    const auto x = s.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    auto w = parseUnsigned<std::uint64_t>(s.substr(0, x));
    auto h = parseUnsigned<std::uint64_t>(s.substr(x + 1));
    // The range is checked on the 64-bit values, before the casts to int, so a huge side is
    // refused and cannot wrap into a small one.
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxScreenSide || *h > kMaxScreenSide) {
        return std::nullopt;
    }
    return std::pair{static_cast<int>(*w), static_cast<int>(*h)};
}

// "L,T,R,B": four whole numbers of pixels, 0 to kMaxScreenSide, nothing around them.
std::optional<Insets> parseInsets(std::string_view s) {
    float sides[4] = {};
    for (int i = 0; i < 4; ++i) {
        const auto comma = s.find(',');
        // The first three numbers must have a comma after them and the fourth must not, so both
        // "1,2,3" and "1,2,3,4,5" are refused. For "0,130,0,80" the rounds read 0, 130, 0 and then
        // 80, where no comma is left.
        if ((i < 3) == (comma == std::string_view::npos)) {
            return std::nullopt;
        }
        // Without a comma the count is npos, and substr then gives all the remaining text, which
        // is the fourth number.
        const auto v = parseUnsigned<std::uint64_t>(s.substr(0, comma));
        if (!v || *v > kMaxScreenSide) {
            return std::nullopt;
        }
        sides[i] = static_cast<float>(*v);
        s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
    }
    return Insets{sides[0], sides[1], sides[2], sides[3]};
}

// Flag values are anyone's bytes; the line stays one printable line.
FlagError error(std::string text) {
    return FlagError{printableLine("glyphmill: " + std::move(text))};
}

// Only adds the quotes, without escaping anything; error() makes the whole line printable
// afterwards.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    out += s;
    out += '"';
    return out;
}

} // namespace

// The ranges and language codes here are written by hand, while parseCommandLine checks levels
// against Config::totalLevel and languages with matchLanguage. A change to either has to be
// repeated in this text.
const char* usageText() {
    return "usage: glyphmill [flags]\n"
           "\n"
           "  (no flags)             open the game's window\n"
           "  --headless             run without a window on a virtual 60 fps clock\n"
           "  --script FILE          scripted input for --headless (see docs/HEADLESS.md)\n"
           "  --until SECONDS        stop after this much time (headless default: one\n"
           "                         second after the script's last event)\n"
           "  --dump FILE            write the game's state as JSON at the end\n"
           "  --data-dir DIR         keep the saved data in DIR/glyphmill.db (default: in\n"
           "                         memory for --headless)\n"
           "  --seed N               seed of the random source\n"
           "  --size WxH             screen size in pixels (default 1080x1920; the window\n"
           "                         opens at 540x960)\n"
           "  --level N              start in level N (0 to 27) as if picked in the\n"
           "                         level list\n"
           "  --safe-area L,T,R,B    the screen's safe-area insets in pixels, as a\n"
           "                         notched phone reports them (default none)\n"
           "  --lang CODE            show the texts in CODE (en, de, fr, es, pt_BR, it)\n"
           "                         for this run, whatever the settings say\n"
           "  --date YYYY-MM-DD      the day of the daily puzzle (2000-01-01 to\n"
           "                         2200-12-31; default: the local date)\n"
           "  --daily                start in that day's daily puzzle as if opened on\n"
           "                         the home screen\n"
           "  --analytics-fail       the analytics platform reports itself unavailable\n"
           "  --opened-by-notification ID\n"
           "                         start as if reminder ID had been tapped\n"
           "  --ads fill|fail|off    the house ads: every load succeeds (default), every\n"
           "                         load fails, or no ads at all\n"
           "  --check-content [DIR]  load the rule tables (from DIR, else the shipped\n"
           "                         assets), print them as JSON\n"
           "  --version              print the version\n"
           "  --help                 print this help\n";
}

// The arguments must come without the program's name, since a word that does not start with "--"
// and is not a flag's value is an error. Parsing goes on after --help or --version, so a bad flag
// later on still gives an error. When a flag that stores a value is repeated, the last one counts.
std::variant<CommandLine, FlagError> parseCommandLine(std::span<const std::string_view> args) {
    CommandLine cl;
    AppOptions& o = cl.options;
    // Only noted during the pass and judged after it, so --headless may come after --script or
    // --dump. The first such flag is the one the error names.
    bool wantsHeadless = false; // the first flag that only makes sense headless
    std::string headlessFlag;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inlineValue;
        if (arg.starts_with("--")) {
            // Only the first '=' splits, so "--dump=a=b" names the file "a=b". "--dump=" gives a
            // value that is present but empty, which is not the same as none.
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        } else {
            return error("unexpected argument " + std::string(arg));
        }
        const std::string flag(arg);

        // The value of a flag that needs one: after '=' or the next argument.
        auto value = [&]() -> std::optional<std::string_view> {
            if (inlineValue) {
                return inlineValue;
            }
            // The next argument is not taken when it starts with "--", so "--dump --headless"
            // reports a missing file. A value that does start that way can only be given after
            // '='.
            if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                // Moves the loop past the value, so value() may be called only once for a flag; a
                // second call could swallow the next argument.
                return args[++i];
            }
            return std::nullopt;
        };
        // Sees only the '=' form. In "--daily 5" the 5 is left for the next round, which refuses
        // it as an unexpected argument.
        auto noValue = [&]() -> bool { return !inlineValue.has_value(); };

        if (flag == "--analytics-fail" || flag == "--daily") {
            if (!noValue()) {
                return error(flag + " takes no value");
            }
            (flag == "--daily" ? o.startDaily : o.analyticsFail) = true;
        } else if (flag == "--date") {
            auto v = value();
            if (!v) {
                return error("--date needs a date YYYY-MM-DD");
            }
            auto date = parseDailyDate(*v);
            if (!date) {
                return error("bad --date " + quoted(*v) +
                             " (expected a real date YYYY-MM-DD from 2000-01-01 to 2200-12-31)");
            }
            o.date = *date;
        } else if (flag == "--headless" || flag == "--help" || flag == "--version") {
            if (!noValue()) {
                return error(flag + " takes no value");
            }
            if (flag == "--headless") {
                // Leaves the mode alone, so --headless can stand beside --help, --version or
                // --check-content.
                o.headless = true;
            } else if (cl.mode == CommandLine::Mode::Run) {
                // Set only while the mode is still Run, so the first of --help and --version wins.
                cl.mode = flag == "--help" ? CommandLine::Mode::Help : CommandLine::Mode::Version;
            }
        } else if (flag == "--check-content") {
            // Replaces whatever mode was set before, and a later --help does not replace it, so
            // --check-content wins in any order.
            cl.mode = CommandLine::Mode::CheckContent;
            if (inlineValue) {
                cl.checkContentDir = std::string(*inlineValue);
            } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                cl.checkContentDir = std::string(args[++i]);
            }
        } else if (flag == "--script" || flag == "--dump" || flag == "--data-dir") {
            auto v = value();
            // An empty value, as in "--dump=", is refused here with the same message as a missing
            // one.
            if (!v || v->empty()) {
                return error(flag +
                             (flag == "--data-dir" ? " needs a directory" : " needs a file"));
            }
            if (flag == "--script") {
                o.scriptFile = std::string(*v);
            } else if (flag == "--dump") {
                o.dumpFile = std::string(*v);
            } else {
                o.dataDir = std::string(*v);
            }
            // --data-dir is left out because it works with the window too.
            if (flag != "--data-dir" && !wantsHeadless) {
                wantsHeadless = true;
                headlessFlag = flag;
            }
        } else if (flag == "--until") {
            auto v = value();
            if (!v) {
                return error("--until needs a number of seconds");
            }
            auto seconds = parseSeconds(*v);
            if (!seconds) {
                return error("bad --until " + quoted(*v) +
                             " (expected seconds, a number from 0 to " + kLongestSecondsText + ")");
            }
            o.untilSeconds = *seconds;
        } else if (flag == "--seed") {
            auto v = value();
            if (!v) {
                return error("--seed needs a number");
            }
            auto seed = parseUnsigned<std::uint64_t>(*v);
            if (!seed) {
                return error("bad --seed " + quoted(*v) +
                             " (expected a whole number from 0 to 18446744073709551615)");
            }
            o.seed = *seed;
        } else if (flag == "--level") {
            auto v = value();
            if (!v) {
                return error("--level needs a level number");
            }
            auto level = parseUnsigned<std::uint64_t>(*v);
            // Compared as 64-bit numbers before the cast to int, so a huge value cannot wrap into
            // a valid level index.
            if (!level || *level >= static_cast<std::uint64_t>(Config::totalLevel)) {
                return error("bad --level " + quoted(*v) + " (expected a level index, 0 to " +
                             std::to_string(Config::totalLevel - 1) + ")");
            }
            o.startLevel = static_cast<int>(*level);
        } else if (flag == "--lang") {
            auto v = value();
            if (!v) {
                return error("--lang needs a language code");
            }
            if (!matchLanguage(*v)) {
                return error("bad --lang " + quoted(*v) +
                             " (expected one of en, de, fr, es, pt_BR, it)");
            }
            // Stores the code matchLanguage returns, not the text as typed.
            o.language = *matchLanguage(*v);
        } else if (flag == "--opened-by-notification") {
            auto v = value();
            if (!v) {
                return error("--opened-by-notification needs a reminder id");
            }
            auto id = parseUnsigned<std::uint64_t>(*v);
            // The limit is the largest std::int32_t, so the cast below keeps the value.
            if (!id || *id > 2147483647u) {
                return error("bad --opened-by-notification " + quoted(*v) +
                             " (expected a reminder id, a whole number from 0 to 2147483647)");
            }
            o.openedByNotification = static_cast<std::int32_t>(*id);
        } else if (flag == "--ads") {
            auto v = value();
            if (!v) {
                return error("--ads needs fill, fail or off");
            }
            if (*v == "fill") {
                o.ads = AdFill::Fill;
            } else if (*v == "fail") {
                o.ads = AdFill::Fail;
            } else if (*v == "off") {
                o.ads = AdFill::Off;
            } else {
                return error("bad --ads " + quoted(*v) + " (expected fill, fail or off)");
            }
        } else if (flag == "--size") {
            auto v = value();
            if (!v) {
                return error("--size needs WxH");
            }
            auto size = parseSize(*v);
            if (!size) {
                return error("bad --size " + quoted(*v) +
                             " (expected WxH in pixels, each side 1 to 16384, such as "
                             "1080x1920)");
            }
            o.width = size->first;
            o.height = size->second;
        } else if (flag == "--safe-area") {
            auto v = value();
            if (!v) {
                return error("--safe-area needs L,T,R,B");
            }
            auto insets = parseInsets(*v);
            if (!insets) {
                return error("bad --safe-area " + quoted(*v) +
                             " (expected L,T,R,B in pixels, each 0 to 16384, such as 0,130,0,80)");
            }
            o.safeArea = *insets;
        } else {
            return error("unknown flag " + flag);
        }
    }
    // Checked in every mode, so the two together are an error even beside --help.
    if (o.startDaily && o.startLevel) {
        return error("--daily and --level both pick the first play; give one");
    }
    // Applies only to a real run: with --help, --version or --check-content, a --script without
    // --headless is let through.
    if (cl.mode == CommandLine::Mode::Run && wantsHeadless && !o.headless) {
        return error(headlessFlag + " needs --headless");
    }
    return cl;
}

} // namespace glyph

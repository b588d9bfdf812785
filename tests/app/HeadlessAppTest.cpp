// Runs the real glyphmill binary.
#include "support/Program.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Result = glyph::test::ProgramResult;
using glyph::test::slurp;

// Checks the program from outside: a test writes its input files, run() starts the binary, and the
// exit status, both output streams and the files left behind are compared. Status 2 stands for
// refused arguments or scripts and status 1 for a failure such as an unwritable dump or broken
// tables. Each test gets a new fixture, while the runs inside one test share its directory, so a
// later dump under the same name replaces the earlier one. Expected frame numbers follow from 60
// frames to the second.
class HeadlessApp : public ::testing::Test {
protected:
    glyph::test::TempDir temp{"app"};
    // Must stay declared after temp: members are initialised in order of declaration, and this one
    // reads temp's path.
    fs::path dir = temp.path();

    // The stream is a temporary, so it is flushed and closed at the end of its statement, before a
    // program can read the file. Binary mode keeps odd bytes as given, and an existing file is
    // overwritten.
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }

    // Runs the binary in the test's directory; one that hangs is stopped (status 124).
    Result run(const std::vector<std::string>& args) {
        return glyph::test::runProgram(dir, GLYPH_EXE, args);
    }
};

// Looks through the given array itself, not into children, and returns the first match or null.
// The pointer leads into the caller's json, which must outlive it. Each entry needs a "name",
// since indexing a const json does not add a missing key.
const json* findNode(const json& nodes, const std::string& name) {
    for (const json& n : nodes) {
        if (n["name"] == name) {
            return &n;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(HeadlessApp, VersionAndHelp) {
    Result v = run({"--version"});
    EXPECT_EQ(v.status, 0);
    // The whole output is compared, so a new version number has to be changed here too.
    EXPECT_EQ(v.out, "glyphmill 0.1.0\n");
    Result h = run({"--help"});
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("--headless"), std::string::npos);
    EXPECT_NE(h.out.find("--check-content"), std::string::npos);
}

TEST_F(HeadlessApp, UnknownFlagIsStatusTwoAndOneLine) {
    Result r = run({"--headless", "--frobnicate"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "glyphmill: unknown flag --frobnicate\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(HeadlessApp, BadScriptsAreStatusTwoAndFileLine) {
    write("bad.txt", "# taps\n0.5 tap 10,10\n1 jump 3,3\n");
    write("back.txt", "1 tap 1,1\n0.5 tap 1,1\n");
    Result bad = run({"--headless", "--script", "bad.txt", "--dump", "d.json"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "bad.txt:3: unknown verb \"jump\"\n");
    EXPECT_FALSE(fs::exists(dir / "d.json")) << "nothing runs after a refused script";

    Result back = run({"--headless", "--script", "back.txt"});
    EXPECT_EQ(back.status, 2);
    EXPECT_EQ(back.err, "back.txt:2: time 0.5 goes back before 1\n");

    Result missing = run({"--headless", "--script", "nope.txt"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err.rfind("nope.txt:0: cannot read the script", 0), 0u) << missing.err;
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
}

TEST_F(HeadlessApp, ScriptRunsUntilItsTimeAndDumps) {
    write("s.txt", "0.5 tap @Canvas\n"
                   "0.6 tap @Canvas/Missing\n"
                   "1 dump mid.json\n"
                   "1.2 screenshot shot.png\n"
                   "1.5 drag 100,100 300,100 0.25\n");
    Result r = run({"--headless", "--script", "s.txt", "--until", "2", "--dump", "end.json",
                    "--data-dir", "data", "--seed", "7", "--size", "720x1280"});
    ASSERT_EQ(r.status, 0) << r.err;

    const json end = json::parse(slurp(dir / "end.json"));
    // --until 2 at 60 frames a second gives frame 120, although the last script line starts at
    // 1.5.
    EXPECT_EQ(end["frame"], 120);
    EXPECT_NEAR(end["time"].get<double>(), 2.0, 1e-9);
    const json* canvas = findNode(end["nodes"], "Canvas");
    ASSERT_NE(canvas, nullptr) << end["nodes"].dump();
    // The canvas sits at the centre of the --size screen.
    EXPECT_EQ((*canvas)["position"][0], 360.0);
    EXPECT_EQ((*canvas)["position"][1], 640.0);

    // Stays false if the line is absent or is logged below error level, so the one check after the
    // loop covers both.
    bool sawMissing = false;
    for (const json& line : end["log"]) {
        if (line["text"] == "s.txt:2: tap skipped: no node \"Canvas/Missing\"") {
            sawMissing = line["level"] == "error";
            EXPECT_NEAR(line["t"].get<double>(), 35.0 / 60.0, 1e-9); // before frame 36
        }
    }
    // A tap on a missing node is logged, and the run goes on and still ends with status 0.
    EXPECT_TRUE(sawMissing) << end["log"].dump();
    // The screenshot is drawn off screen at the run's size.
    EXPECT_EQ(slurp(dir / "shot.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    for (const char* key : {"sounds", "music", "store", "paused"}) {
        EXPECT_TRUE(end.contains(key)) << key;
    }

    EXPECT_EQ(json::parse(slurp(dir / "mid.json"))["frame"], 60);
    EXPECT_TRUE(fs::exists(dir / "data" / "glyphmill.db"));
}

TEST_F(HeadlessApp, ScriptEndAndQuitDecideWhenTheRunStops) {
    write("short.txt", "0.5 tap 1,1\n");
    ASSERT_EQ(run({"--headless", "--script", "short.txt", "--dump", "a.json"}).status, 0);
    // With no --until the run lasts one second past the script's last line: 0.5 + 1 = 1.5 seconds,
    // or 90 frames.
    EXPECT_EQ(json::parse(slurp(dir / "a.json"))["frame"], 90);

    write("quit.txt", "0.25 quit\n5 tap 1,1\n");
    ASSERT_EQ(run({"--headless", "--script", "quit.txt", "--dump", "b.json"}).status, 0);
    // 0.25 seconds is frame 15; the quit ends the run there, and the tap at 5 does not prolong it.
    EXPECT_EQ(json::parse(slurp(dir / "b.json"))["frame"], 15);

    // No script: one second.
    ASSERT_EQ(run({"--headless", "--dump", "c.json"}).status, 0);
    EXPECT_EQ(json::parse(slurp(dir / "c.json"))["frame"], 60);
}

TEST_F(HeadlessApp, UnwritableDumpIsStatusOneWithTheReason) {
    Result r = run({"--headless", "--until", "0.1", "--dump", "no/such/dir/d.json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "[error] dump: cannot write no/such/dir/d.json: No such file or directory\n");
    // A full disk shows only when the last buffer goes out.
    Result full = run({"--headless", "--until", "0.1", "--dump", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "[error] dump: cannot write /dev/full: No space left on device\n");
}

// 1e308 is a finite double, so a test for infinity would let it through; the upper limit is what
// refuses it. /dev/zero has no end, so its reading has to stop at a size.
TEST_F(HeadlessApp, EndlessScriptsAndEndlessTimesAreRefusedAtOnce) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    write("late.txt", "0 tap 1,1\n1e308 quit\n");
    write("drag.txt", "0 drag 1,1 2,2 1e308\n");
    const Case cases[] = {
        {{"--headless", "--script", "/dev/zero"}, "/dev/zero:0: the script is larger than 64 MiB"},
        {{"--headless", "--until", "1e308"},
         "glyphmill: bad --until \"1e308\" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--script", "late.txt"},
         "late.txt:2: bad time \"1e308\" (expected seconds, a number from 0 to 10000000)"},
        {{"--headless", "--script", "drag.txt"},
         "drag.txt:1: bad duration \"1e308\" (expected seconds, a number from 0 to 10000000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto start = std::chrono::steady_clock::now();
        Result r = run(c.args);
        // A refusal that came only after a long run would still have the right text and status;
        // the time limit tells the two apart.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.line + "\n");
    }
}

TEST_F(HeadlessApp, ScriptErrorsAreOnePrintableLine) {
    // A NUL in the line, a line feed and a byte that is not UTF-8 in the file's name.
    write("odd\nname\xff.txt", std::string("0 up\n1 ta\0p 1,1\n", 17));
    Result r = run({"--headless", "--script", "odd\nname\xff.txt"});
    EXPECT_EQ(r.status, 2);
    // The doubled backslashes stand for escapes printed as text. Printed raw, the line feed in the
    // name would split the message in two.
    EXPECT_EQ(r.err, "odd\\nname\\xff.txt:2: unknown verb \"ta\\x00p\"\n");
}

TEST_F(HeadlessApp, TheRunEndsExactlyOnItsFrameAndTime) {
    struct Case {
        std::string until;
        int frame;
        double time;
    };
    // 1000 seconds is 60000 frames, where adding up a rounded sixtieth would show its drift. 0.15
    // is 9 frames. 1e-400 is too small for a double and becomes 0, which is accepted and runs no
    // frame.
    const Case cases[] = {{"1000", 60000, 1000.0}, {"0.15", 9, 0.15}, {"1e-400", 0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.until);
        ASSERT_EQ(run({"--headless", "--until", c.until, "--dump", "d.json"}).status, 0);
        const json d = json::parse(slurp(dir / "d.json"));
        EXPECT_EQ(d["frame"], c.frame);
        EXPECT_EQ(d["time"].get<double>(), c.time); // 1000 ended at 999.999999999
    }
}

TEST_F(HeadlessApp, CheckContentNamesAMissingFolder) {
    write("file.txt", "");
    const std::pair<std::string, std::string> cases[] = {
        {"no/such/folder",
         "glyphmill: cannot read the content folder no/such/folder: No such file or directory"},
        {"file.txt", "glyphmill: cannot read the content folder file.txt: Not a directory"},
    };
    for (const auto& [folder, line] : cases) {
        Result r = run({"--check-content", folder});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, line + "\n");
        EXPECT_EQ(r.out, "");
    }
}

// The game does not start on broken shipped data: a copy of the program beside a folder of
// tables with a defect prints the located error and exits 1, headless and windowed alike.
TEST_F(HeadlessApp, BrokenShippedTablesStopTheStartWithTheLocatedError) {
    // The copy runs with the test's directory as its working directory, one level above bin, so
    // the tables have to be found from the program's own place.
    const fs::path bin = dir / "bin";
    fs::create_directories(bin / "assets" / "Config");
    fs::copy_file(GLYPH_EXE, bin / "glyphmill");
    // Adds to the copied mode instead of replacing it, so the owner can run the copy.
    fs::permissions(bin / "glyphmill", fs::perms::owner_all, fs::perm_options::add);
    for (const char* basic : {"Curve", "Flip clockwise", "Flip counter clockwise",
                              "Mirror vertical", "Mirror horizontal"}) {
        std::ofstream(bin / "assets" / "Config" / (std::string("Dev Config - ") + basic + ".csv"))
            << "In,Name,Note,Out\n1,I,,3\n";
    }
    std::ofstream(bin / "assets" / "Config" / "Dev Config - Merge.csv")
        << "Out,Name,Note,Recipes\n8,Plus,,1+3\n9,Odd,,2+\n";
    std::ofstream(bin / "assets" / "Config" / "Dev Config - Level.csv")
        << "Level,Name,Targets\n0,First,1\n";
    fs::create_directories(bin / "assets" / "Letters");
    std::ofstream letters(bin / "assets" / "Letters" / "Letters.txt");
    for (int id = 0; id < 10; ++id) {
        letters << id << " | L" << id << "\n";
    }
    // This stream is a named variable that lives to the end of the test; unless closed here, its
    // text could still be in the buffer when the program reads the file.
    letters.close();

    // The window keeps to a data folder of its own, so a game the player has open does not
    // hold its lock.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--until", "1"},
          std::vector<std::string>{"--data-dir", (dir / "data").string()}}) {
        const Result r = glyph::test::runProgram(dir, (bin / "glyphmill").string(), args,
                                                 "SDL_VIDEODRIVER=dummy");
        const bool window = args.front() != "--headless";
        EXPECT_EQ(r.status, 1) << (window ? "window" : "headless");
        // Once: the game's log has already printed it.
        const std::string& err = r.err;
        const std::string located =
            "Config/Dev Config - Merge:3: cell 3: \"2+\" is not a whole number\n";
        const auto at = err.find(located);
        EXPECT_NE(at, std::string::npos) << err;
        // Searches on from just past the first match. If there was none, npos + 1 wraps to 0 and
        // the search fails again, so only the check above reports it.
        EXPECT_EQ(err.find(located, at + 1), std::string::npos) << err;
    }
}

// Runs the real glyphmill binary.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

class HeadlessApp : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("glyph_app_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }

    // Runs the binary in the test's directory.
    Result run(const std::vector<std::string>& args) {
        std::string cmd = "cd " + quote(dir.string()) + " && " + quote(GLYPH_EXE);
        for (const auto& a : args) {
            cmd += " " + quote(a);
        }
        cmd += " >" + quote((dir / "stdout").string()) + " 2>" + quote((dir / "stderr").string());
        const int raw = std::system(cmd.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(dir / "stdout");
        r.err = slurp(dir / "stderr");
        return r;
    }
};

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
    EXPECT_EQ(end["frame"], 120);
    EXPECT_NEAR(end["time"].get<double>(), 2.0, 1e-9);
    const json* canvas = findNode(end["nodes"], "Canvas");
    ASSERT_NE(canvas, nullptr) << end["nodes"].dump();
    // The canvas sits at the centre of the --size screen.
    EXPECT_EQ((*canvas)["position"][0], 360.0);
    EXPECT_EQ((*canvas)["position"][1], 640.0);

    bool sawMissing = false;
    for (const json& line : end["log"]) {
        if (line["text"] == "s.txt:2: tap skipped: no node \"Canvas/Missing\"") {
            sawMissing = line["level"] == "error";
            EXPECT_NEAR(line["t"].get<double>(), 35.0 / 60.0, 1e-9); // before frame 36
        }
    }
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
    EXPECT_EQ(json::parse(slurp(dir / "a.json"))["frame"], 90);

    write("quit.txt", "0.25 quit\n5 tap 1,1\n");
    ASSERT_EQ(run({"--headless", "--script", "quit.txt", "--dump", "b.json"}).status, 0);
    EXPECT_EQ(json::parse(slurp(dir / "b.json"))["frame"], 15);

    // No script: one second.
    ASSERT_EQ(run({"--headless", "--dump", "c.json"}).status, 0);
    EXPECT_EQ(json::parse(slurp(dir / "c.json"))["frame"], 60);
}

TEST_F(HeadlessApp, UnwritableDumpIsStatusOne) {
    Result r = run({"--headless", "--until", "0.1", "--dump", "no/such/dir/d.json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no/such/dir/d.json"), std::string::npos);
}

// The game does not start on broken shipped data: a copy of the program beside a folder of
// tables with a defect prints the located error and exits 1, headless and windowed alike.
TEST_F(HeadlessApp, BrokenShippedTablesStopTheStartWithTheLocatedError) {
    const fs::path bin = dir / "bin";
    fs::create_directories(bin / "assets" / "Config");
    fs::copy_file(GLYPH_EXE, bin / "glyphmill");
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
    letters.close();

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--until", "1"}, std::vector<std::string>{}}) {
        std::string cmd = "cd " + quote(dir.string()) + " && SDL_VIDEODRIVER=dummy " +
                          quote((bin / "glyphmill").string());
        for (const auto& a : args) {
            cmd += " " + quote(a);
        }
        cmd += " >/dev/null 2>" + quote((dir / "stderr").string());
        const int raw = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1) << (args.empty() ? "window" : "headless");
        // Once: the game's log has already printed it.
        const std::string err = slurp(dir / "stderr");
        const std::string located =
            "Config/Dev Config - Merge:3: cell 3: \"2+\" is not a whole number\n";
        const auto at = err.find(located);
        EXPECT_NE(at, std::string::npos) << err;
        EXPECT_EQ(err.find(located, at + 1), std::string::npos) << err;
    }
}

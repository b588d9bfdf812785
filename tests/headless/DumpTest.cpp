/*
 * Drives a headless backend through its public calls and checks the JSON that its dump returns:
 * time, frame, log, node tree, screen rectangles, sounds, music and store. A test typically builds
 * a world or registers hooks, steps frames if it needs them, then takes the dump and compares
 * values worked out by hand. Each test makes its own backends, so frame counts and kept entries
 * start from zero. The last tests follow the dump and the store out to disk, through a script, a
 * path that cannot be written and a data directory used by two backends in turn.
 */
#include "platform/core/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/services/EffectsOutput.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Services.h"
#include "platform/services/SoundJournal.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

using namespace glyph;
using nlohmann::json;

namespace {

// A file that is missing or empty makes the parse throw, so a dump that was never written fails
// the test instead of reading as null.
json readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

} // namespace

TEST(HeadlessDump, TimeFrameLogAndTheActiveTree) {
    HeadlessBackend backend{HeadlessConfig{}};
    World& world = backend.world();
    Node* canvas = world.createNode("Canvas");
    canvas->setLocalPosition({540, 960, 0});
    Node* button = world.createNode("Button", canvas);
    button->tag = "Play";
    button->setLocalPosition({10, -20, 0});
    world.createNode("Hidden", canvas)->setActive(false);
    // Ninety steps of a sixtieth of a second give the 1.5 seconds expected below. The log lines
    // come after the last step, so they carry that same time.
    for (int i = 0; i < 90; ++i) {
        backend.step();
    }
    world.log().info("hello");
    world.log().warning("careful");
    world.log().error("broken");

    const json d = backend.dump();
    EXPECT_NEAR(d["time"].get<double>(), 1.5, 1e-9);
    EXPECT_EQ(d["frame"], 90);
    EXPECT_EQ(d["paused"], false);

    ASSERT_EQ(d["log"].size(), 3u);
    // The time is copied from the dump itself, so this compares the exact set of keys and the
    // text; the time's value is checked on the next line.
    EXPECT_EQ(d["log"][0], (json{{"level", "info"}, {"text", "hello"}, {"t", d["log"][0]["t"]}}));
    EXPECT_NEAR(d["log"][0]["t"].get<double>(), 1.5, 1e-9);
    EXPECT_EQ(d["log"][1]["level"], "warning");
    EXPECT_EQ(d["log"][2]["level"], "error");

    ASSERT_EQ(d["nodes"].size(), 1u);
    const json& c = d["nodes"][0];
    EXPECT_EQ(c["name"], "Canvas");
    EXPECT_EQ(c["position"], json::array({540.0, 960.0, 0.0}));
    ASSERT_EQ(c["children"].size(), 1u) << "inactive nodes are left out";
    EXPECT_EQ(c["children"][0]["name"], "Button");
    EXPECT_EQ(c["children"][0]["tag"], "Play");
    // Positions are in world space, not relative to the parent: 540 + 10 and 960 - 20.
    EXPECT_EQ(c["children"][0]["position"], json::array({550.0, 940.0, 0.0}));
    EXPECT_EQ(c["children"][0]["children"], json::array());
}

// Every node that draws or takes presses carries its rectangle on the screen, [x, y, w, h]
// from the lower-left corner, through every scale and turn above it; a node that does
// neither carries none.
TEST(HeadlessDump, NodesThatDrawOrTakePressesCarryTheirScreenRectangle) {
    HeadlessBackend backend{HeadlessConfig{}};
    World& world = backend.world();
    Node* canvas = world.createNode("Canvas");
    canvas->setLocalPosition({540, 960, 0});
    canvas->setLocalScale({0.5f, 0.5f, 1});
    Node* picture = world.createNode("Picture", canvas);
    picture->size = {200, 100};
    picture->pivot = {0, 0}; // the rectangle grows up and right from the origin
    picture->setLocalPosition({100, -40, 0});
    picture->addComponent<Image>("UI/Panel");
    Node* turned = world.createNode("Turned", canvas);
    turned->size = {200, 100};
    turned->setLocalRotation(90);
    turned->addComponent<TextLabel>("hello");
    Node* pressable = world.createNode("Pressable", canvas);
    pressable->size = {80, 60};
    pressable->setLocalPosition({-400, 0, 0});
    pressable->addComponent<Button>();
    // It has a size but no component, so size alone must not earn a rectangle.
    world.createNode("Group", canvas)->size = {500, 500};

    // Holds the canvas, the only root, as a copy that does not depend on the dump it came from.
    const json nodes = backend.dump()["nodes"][0];
    EXPECT_FALSE(nodes.contains("rect")) << "the canvas itself neither draws nor takes presses";
    std::map<std::string, json> byName;
    for (const json& n : nodes["children"]) {
        byName[n["name"]] = n;
    }
    // The canvas halves everything below it: the origin is 540 + 100 / 2 = 590 and 960 - 40 / 2 =
    // 940, and 200 x 100 becomes 100 x 50.
    EXPECT_EQ(byName["Picture"]["rect"], json::parse("[590, 940, 100, 50]"));
    // Halved to 100 x 50 and turned a quarter, it covers 50 x 100 about (540, 960), so its corner
    // is at 540 - 25 and 960 - 50.
    EXPECT_EQ(byName["Turned"]["rect"], json::parse("[515, 910, 50, 100]")) << "the box around it";
    // Its middle is at 540 - 400 / 2 = 340, and half of 80 x 60 is 40 x 30, so the corner is at
    // 340 - 20 and 960 - 15.
    EXPECT_EQ(byName["Pressable"]["rect"], json::parse("[320, 945, 40, 30]"));
    EXPECT_FALSE(byName["Group"].contains("rect"));
}

// What the dump lists as a run goes on is its newest part, with how many older entries
// went beside it, so a long run's memory stays flat.
TEST(HeadlessDump, ListsThatGrowWithPlayKeepTheNewestAndCountTheRest) {
    struct Case {
        const char* key;
        const char* dropped;
        std::size_t kept;
        std::function<void(HeadlessBackend&, const std::string&)> add;
        const char* field; // where the entry's text shows
    };
    const Case cases[] = {
        {"log", "logDropped", Log::kKeptLines,
         [](HeadlessBackend& b, const std::string& text) { b.world().log().info(text); }, "text"},
        {"sounds", "soundsDropped", SoundJournal::kKept,
         [](HeadlessBackend& b, const std::string& text) {
             b.world().services().effects->playOnce(text);
         },
         "clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        HeadlessBackend backend{HeadlessConfig{}};
        backend.world().log().setSink(nullptr);
        c.add(backend, "first");
        // The count is present and zero even before anything has been dropped.
        EXPECT_EQ(backend.dump()[c.dropped], 0);
        // With "first" this adds three more than the limit, so "first", "entry 0" and "entry 1" go
        // and "entry 2" becomes the oldest kept.
        for (std::size_t i = 0; i < c.kept + 2; ++i) {
            c.add(backend, "entry " + std::to_string(i));
        }
        const json d = backend.dump();
        ASSERT_EQ(d[c.key].size(), c.kept);
        EXPECT_EQ(d[c.dropped], 3);
        EXPECT_EQ(d[c.key][0][c.field], "entry 2");
        EXPECT_EQ(d[c.key].back()[c.field], "entry " + std::to_string(c.kept + 1));
    }
}

TEST(HeadlessDump, ContributorsAddKeysButCannotReplaceTheRunnersOwn) {
    HeadlessBackend backend{HeadlessConfig{}};
    int level = 3;
    // Captures the local by reference, so it must outlive every dump made while the hook is
    // registered.
    backend.hooks().dump.add("level", [&](json& out) { out = {{"index", level}}; });
    backend.hooks().dump.add("frame", [](json& out) { out = "mine"; });
    backend.hooks().dump.add("logDropped", [](json& out) { out = "mine"; });
    // A contributor that throws must not spoil the dump: its key stays with a null value, and the
    // reason goes to the log.
    backend.hooks().dump.add("broken", [](json&) { throw std::runtime_error("no map"); });
    level = 4; // read when the dump is made, not when registered

    const json d = backend.dump();
    EXPECT_EQ(d["level"], (json{{"index", 4}}));
    EXPECT_EQ(d["frame"], 0);
    EXPECT_EQ(d["logDropped"], 0);
    EXPECT_TRUE(d.contains("broken"));
    EXPECT_TRUE(d["broken"].is_null());
    ASSERT_FALSE(backend.world().log().lines().empty());
    EXPECT_EQ(backend.world().log().lines().back().text, "dump: broken failed: no map");

    backend.hooks().dump.remove("level");
    EXPECT_FALSE(backend.dump().contains("level"));
}

TEST(HeadlessDump, ServicesReportTheirStoreSoundsAndMusic) {
    HeadlessBackend backend{HeadlessConfig{}};
    Services& s = backend.world().services();
    ASSERT_NE(s.store, nullptr);
    ASSERT_NE(s.effects, nullptr);
    s.store->setString("UserData", "{\"CurrentLevel\":2}");
    backend.step();
    s.effects->playOnce("Error");

    const json d = backend.dump();
    // Compares the whole store, so no other key may appear, and the saved JSON stays a plain
    // string instead of being nested.
    EXPECT_EQ(d["store"], (json{{"UserData", "{\"CurrentLevel\":2}"}}));
    ASSERT_EQ(d["sounds"].size(), 1u);
    EXPECT_EQ(d["sounds"][0]["clip"], "Error");
    EXPECT_EQ(d["sounds"][0]["kind"], "effect");
    EXPECT_EQ(d["music"]["playing"], false);
}

TEST(HeadlessDump, ScriptDumpsSeeTheFrameOfTheirTime) {
    const glyph::test::TempDir dir("dump_script");
    HeadlessBackend backend{HeadlessConfig{}};
    const std::string at0 = (dir / "at0.json").string();
    const std::string at1 = (dir / "at1.json").string();
    // If parsing gave anything but a script, std::get throws and the test fails here.
    auto parsed = parseScript("0 dump " + at0 + "\n1 dump " + at1 + "\n", "s.txt");
    ScriptRunner(backend, std::get<Script>(std::move(parsed)), 2.0).run();
    EXPECT_EQ(readJson(at0)["frame"], 0);
    // One second of script time is 60 frames, while the dump at 0 comes before the first step.
    EXPECT_EQ(readJson(at1)["frame"], 60);
}

TEST(HeadlessDump, UnwritableFileIsAnErrorLine) {
    HeadlessBackend backend{HeadlessConfig{}};
    EXPECT_FALSE(backend.writeDump("/nonexistent/dir/d.json"));
    ASSERT_FALSE(backend.world().log().lines().empty());
    EXPECT_EQ(backend.world().log().lines().back().level, LogLevel::Error);
}

TEST(HeadlessBackendStore, DataDirKeepsTheStoreAcrossRuns) {
    const glyph::test::TempDir temp("dump_store");
    // The test does not create this subdirectory itself; the store file has to turn up in it all
    // the same.
    const auto dir = temp / "nested";
    {
        // The inner scope ends the first backend before the second opens the same directory, so
        // the value can only come back from disk.
        HeadlessBackend first{HeadlessConfig{dir.string(), "", {}}};
        first.world().services().store->setString("k", "v");
    }
    EXPECT_TRUE(std::filesystem::exists(dir / HeadlessBackend::kStoreFileName));
    HeadlessBackend second{HeadlessConfig{dir.string(), "", {}}};
    EXPECT_EQ(second.world().services().store->getString("k"), "v");
    // Without a data dir each run starts empty.
    HeadlessBackend memory{HeadlessConfig{}};
    EXPECT_FALSE(memory.world().services().store->hasKey("k"));
}

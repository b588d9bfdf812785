// The analytics manager on the game's own platform: events sent once the platform is
// ready (those from before kept and sent first, in order), in name/value pairs; the remote base map
// scale read through the whole chain from remote-config.json; a failed start-up; a check completing
// on another thread.
#include "services/FirebaseManager.h"
#include "platform/core/World.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/Services.h"
#include "player/UserModel.h"
#include "support/Frames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using glyph::FirebaseManager;
using glyph::LocalAnalytics;
using glyph::UserModel;
using glyph::World;

constexpr double kFrame = 1.0 / 60;

// A world with the record, the manager and the local platform on a data folder of its own.
class Rig {
public:
    explicit Rig(std::optional<std::string> remoteConfig = std::nullopt, bool fail = false,
                 LocalAnalytics::Completion completion = LocalAnalytics::Completion::NextFrame) {
        if (remoteConfig) {
            std::ofstream(dir / LocalAnalytics::kRemoteConfigFileName) << *remoteConfig;
        }
        world = std::make_unique<World>();
        world->log().setSink(nullptr);
        analytics = std::make_unique<LocalAnalytics>(
            LocalAnalytics::Config{dir.string(), fail, completion}, world->time(), world->log(),
            world->sharedDispatcher());
        world->services().analytics = analytics.get();
        user = world->createNode("UserModel")->addComponent<UserModel>();
        user->userData.BaseMapScale = 2.0f; // neither the record's default nor a result
        manager = world->createNode("FirebaseManager")->addComponent<FirebaseManager>();
    }
    ~Rig() {
        world.reset();
        analytics.reset();
    }

    void frames(int count) { glyph::test::frames(*world, count, kFrame); }
    int count(std::string_view text) const {
        int n = 0;
        for (const auto& line : world->log().lines()) {
            n += line.text == text ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& line : world->log().lines()) {
            out.push_back(line.text);
        }
        return out;
    }
    void log(std::vector<std::string_view> mess, std::string_view name = "level_start") {
        manager->LogEvent(name, mess);
    }
    const glyph::NewestList<glyph::AnalyticsEvent>& events() const {
        return *analytics->recordedEvents();
    }
    std::vector<std::string> levels() const {
        std::vector<std::string> out;
        for (const auto& e : events()) {
            out.push_back(e.name + " " + (e.params.empty() ? "" : e.params[0].value));
        }
        return out;
    }

    glyph::test::TempDir temp{"firebase"};
    fs::path dir = temp.path();
    // The platform outlives the world, as the backends keep it.
    std::unique_ptr<LocalAnalytics> analytics;
    std::unique_ptr<World> world;
    UserModel* user = nullptr;
    FirebaseManager* manager = nullptr;
};

// An upper limit, not an exact length: tests that need a halfway state run fewer frames, such as 1
// or 3.
constexpr int kWholeChain = 10; // frames for the check and every step of the chain

// The first level starts before the platform is ready: its start is kept and sent once the
// platform is, before anything logged later.
TEST(FirebaseManager, EventsBeforeReadyAreSentOnceReadyInOrder) {
    Rig rig;
    rig.log({"level", "0"}); // before the first frame: not ready
    rig.frames(1);
    rig.log({"level", "1"}, "level_win"); // the check has begun, not completed
    EXPECT_FALSE(rig.manager->isFirebaseReady());
    EXPECT_TRUE(rig.events().empty());
    EXPECT_EQ(rig.manager->eventsWaiting(), 2u);
    rig.frames(2); // the check completes, then its report reaches the main thread
    ASSERT_TRUE(rig.manager->isFirebaseReady());
    EXPECT_EQ(rig.levels(), (std::vector<std::string>{"level_start 0", "level_win 1"}));
    rig.log({"level", "2"});
    EXPECT_EQ(rig.levels(),
              (std::vector<std::string>{"level_start 0", "level_win 1", "level_start 2"}));
    EXPECT_EQ(rig.manager->eventsWaiting(), 0u);
}

// A start-up check that takes its time does not let the waiting events pile up: the newest
// are kept.
TEST(FirebaseManager, EventsWaitingForReadyAreBounded) {
    Rig rig;
    const int n = static_cast<int>(FirebaseManager::kKeptBeforeReady) + 5;
    std::vector<std::string> numbers;
    for (int i = 0; i < n; ++i) {
        numbers.push_back(std::to_string(i));
        rig.log({"level", numbers.back()});
    }
    EXPECT_EQ(rig.manager->eventsWaiting(), FirebaseManager::kKeptBeforeReady);
    EXPECT_EQ(rig.manager->eventsLostWaiting(), 5u);
    rig.frames(kWholeChain);
    ASSERT_EQ(rig.events().size(), FirebaseManager::kKeptBeforeReady);
    EXPECT_EQ(rig.events().front().params[0].value, "5");
    EXPECT_EQ(rig.events().back().params[0].value, std::to_string(n - 1));
}

TEST(FirebaseManager, EventsAreSentInPairs) {
    Rig rig;
    rig.frames(kWholeChain);
    ASSERT_TRUE(rig.manager->isFirebaseReady());
    EXPECT_NE(rig.manager->firebaseApp(), 0u);

    struct Case {
        std::vector<std::string_view> mess;
        std::vector<std::pair<std::string, std::string>> params;
    };
    const std::vector<Case> cases = {
        {{"a", "1", "b"}, {{"a", "1"}}}, // the odd last element is ignored
        {{}, {}},
        {{"a"}, {}},
        {{"level", "4", "kind", "win"}, {{"level", "4"}, {"kind", "win"}}},
    };
    for (const Case& c : cases) {
        rig.log(c.mess, "level_win");
    }
    ASSERT_EQ(rig.events().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& sent = rig.events()[i];
        EXPECT_EQ(sent.name, "level_win");
        ASSERT_EQ(sent.params.size(), cases[i].params.size()) << i;
        for (std::size_t p = 0; p < sent.params.size(); ++p) {
            EXPECT_EQ(sent.params[p].name, cases[i].params[p].first);
            EXPECT_EQ(sent.params[p].value, cases[i].params[p].second);
        }
    }
    // Each one is also a line of its own in the data folder.
    std::ifstream in(rig.dir / LocalAnalytics::kEventsFileName);
    std::string line;
    std::vector<nlohmann::json> written;
    while (std::getline(in, line)) {
        written.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(written.size(), cases.size());
    EXPECT_EQ(written[0]["name"], "level_win");
    EXPECT_EQ(written[0]["params"], nlohmann::json::parse(R"({"a": "1"})"));
    EXPECT_EQ(written[1]["params"], nlohmann::json::object());
    EXPECT_DOUBLE_EQ(written[0]["t"].get<double>(), rig.events()[0].t);
}

TEST(FirebaseManager, TheChainRunsInOrderOnceAndSetsTheScaleFromTheRemoteValue) {
    // The remote value is in hundredths: 250 / 100 gives a scale of 2.5.
    Rig rig(R"({"map_base_scale": 250})");
    rig.frames(kWholeChain);
    const std::vector<std::string> expected = {
        "vexo Firebase : CheckAndFixDependenciesAsync DONE",
        "vexo Firebase RemoteConfig: SetDefaultsAsync : ",
        "vexo Firebase RemoteConfig: SetConfigSettingsAsync : ",
        "vexo Firebase RemoteConfig: FetchAsync : ",
        "vexo Firebase RemoteConfig: ActivateAsync : ",
        "VAZIvor RemoteConfig: map_base_scale - 2.5",
    };
    // The whole log is compared, so an extra line, a repeated step or a changed order fails as
    // well as a missing one.
    EXPECT_EQ(rig.lines(), expected);
    EXPECT_FLOAT_EQ(rig.user->userData.BaseMapScale, 2.5f);
    EXPECT_EQ(rig.analytics->settings().minimumFetchIntervalMs, 10000u);
    EXPECT_EQ(rig.analytics->settings().fetchTimeoutMs, 0u);
    // Two more seconds of frames would show a chain that starts itself again.
    rig.frames(120);
    EXPECT_EQ(rig.lines(), expected); // once per start
}

TEST(FirebaseManager, RemoteValuesBecomeTheClampedScaleOrLeaveItAlone) {
    struct Case {
        const char* name;
        std::optional<std::string> file; // none: no remote-config.json
        float scale;                     // 2 (the record's) when left alone
        std::optional<std::string> line; // the scale's line, none when no line is logged
    };
    // The value is divided by 100 and held between 1 and 3: 50 gives 0.5 and becomes 1, 400 gives
    // 4 and becomes 3, -300 gives -3 and becomes 1. With no file or no such key the default of 100
    // applies, giving 1. A value that isn't a usable whole number changes nothing, so the 2 set by
    // Rig stays.
    const std::vector<Case> cases = {
        {"250", R"({"map_base_scale": 250})", 2.5f, "2.5"},
        {"50 clamped", R"({"map_base_scale": 50})", 1.0f, "1"},
        {"400 clamped", R"({"map_base_scale": 400})", 3.0f, "3"},
        {"negative", R"({"map_base_scale": -300})", 1.0f, "1"},
        {"no file: the default 100", std::nullopt, 1.0f, "1"},
        {"other keys only", R"({"other": 7})", 1.0f, "1"},
        {"huge whole number", R"({"map_base_scale": 99999999999999999999999999})", 3.0f, "3"},
        {"1.5", R"({"map_base_scale": 1.5})", 2.0f, std::nullopt},
        {"a string", R"({"map_base_scale": "abc"})", 2.0f, std::nullopt},
        {"beyond a double", R"({"map_base_scale": 1e400})", 2.0f, std::nullopt},
        {"an object", R"({"map_base_scale": {"v": 1}})", 2.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.file);
        rig.frames(kWholeChain);
        EXPECT_FLOAT_EQ(rig.user->userData.BaseMapScale, c.scale);
        // Activation is logged whatever the value is, which shows that the chain reached its end
        // and a missing scale line is not just a chain cut short.
        EXPECT_EQ(rig.count("vexo Firebase RemoteConfig: ActivateAsync : "), 1);
        int scaleLines = 0;
        for (const auto& text : rig.lines()) {
            scaleLines += text.starts_with("VAZIvor") ? 1 : 0;
        }
        if (c.line) {
            EXPECT_EQ(rig.count("VAZIvor RemoteConfig: map_base_scale - " + *c.line), 1);
        } else {
            // Counts by prefix, so a scale line with an unexpected number is caught too.
            EXPECT_EQ(scaleLines, 0);
        }
        // A value of the wrong kind is passed over quietly; an error line is kept for a file that
        // can't be read as an object.
        for (const auto& line : rig.world->log().lines()) {
            EXPECT_NE(line.level, glyph::LogLevel::Error) << line.text;
        }
    }
}

TEST(FirebaseManager, ARemoteFileThatIsNotJsonIsOneErrorAndTheDefaultApplies) {
    // Cut-off JSON, valid JSON whose top level is not an object, and an empty file are treated
    // alike: one error that names the file, then the default of 100. The scale therefore becomes 1
    // rather than staying at Rig's 2.
    for (const char* text : {"{\"map_base_scale\": 250", "[250]", ""}) {
        SCOPED_TRACE(text);
        Rig rig(std::string{text});
        rig.frames(kWholeChain);
        int errors = 0;
        for (const auto& line : rig.world->log().lines()) {
            if (line.level == glyph::LogLevel::Error) {
                ++errors;
                EXPECT_NE(line.text.find("remote-config.json"), std::string::npos) << line.text;
            }
        }
        EXPECT_EQ(errors, 1);
        EXPECT_FLOAT_EQ(rig.user->userData.BaseMapScale, 1.0f);
    }
}

TEST(FirebaseManager, AFailedStartUpIsLoggedOnceAndNeverRetried) {
    Rig rig(R"({"map_base_scale": 250})", /*fail=*/true);
    rig.log({"level", "0"}); // waits, then goes with the failure
    rig.frames(kWholeChain * 10);
    const std::string error =
        "vexo Firebase : Could not resolve all Firebase dependencies: UnavailableOther";
    ASSERT_EQ(rig.lines(), std::vector<std::string>{error});
    EXPECT_EQ(rig.world->log().lines()[0].level, glyph::LogLevel::Error);
    EXPECT_FALSE(rig.manager->isFirebaseReady());
    rig.manager->GetRemoteConfig(); // refused while not ready
    rig.log({"level", "3"}, "level_win");
    rig.frames(kWholeChain);
    EXPECT_EQ(rig.lines().size(), 1u);
    EXPECT_TRUE(rig.events().empty());
    EXPECT_EQ(rig.manager->eventsWaiting(), 0u);
    EXPECT_FALSE(fs::exists(rig.dir / LocalAnalytics::kEventsFileName));
    EXPECT_FLOAT_EQ(rig.user->userData.BaseMapScale, 2.0f); // the record's own
}

TEST(FirebaseManager, TheCheckCompletesOnAWorkerAndTheChainGoesOnOnTheMainThread) {
    Rig rig(R"({"map_base_scale": 150})", false, LocalAnalytics::Completion::WorkerThread);
    rig.log({"level", "0"});
    rig.frames(1); // the first frame starts the check
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!rig.manager->isFirebaseReady() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Ready without a frame: the worker set the flag; the log waits for the main thread.
    ASSERT_TRUE(rig.manager->isFirebaseReady());
    EXPECT_TRUE(rig.lines().empty());
    // An event logged now, before the report arrives, still goes after the one that waited.
    rig.log({"level", "2"});
    EXPECT_EQ(rig.levels(), (std::vector<std::string>{"level_start 0", "level_start 2"}));
    // The worker posts its report just after it sets the flag: it arrives within a frame
    // or two of the flag, never before a frame runs.
    const char* done = "vexo Firebase : CheckAndFixDependenciesAsync DONE";
    for (int i = 0; i < 1000 && rig.count(done) == 0; ++i) {
        rig.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(rig.count(done), 1);
    rig.frames(kWholeChain);
    EXPECT_FLOAT_EQ(rig.user->userData.BaseMapScale, 1.5f);
}

TEST(FirebaseManager, ContinuationsAfterTheManagerIsGoneDoNothing) {
    Rig rig(R"({"map_base_scale": 250})");
    // Three frames are enough to be ready but not to finish the chain, so steps are still pending
    // when the manager is destroyed.
    rig.frames(3); // ready, the chain under way
    ASSERT_TRUE(rig.manager->isFirebaseReady());
    rig.world->destroy(&rig.manager->node());
    rig.frames(kWholeChain);
    EXPECT_EQ(FirebaseManager::Instance, nullptr);
    EXPECT_EQ(rig.count("VAZIvor RemoteConfig: map_base_scale - 2.5"), 0);
    // Rig's own value is still there: the fetched 250 would have made it 2.5.
    EXPECT_FLOAT_EQ(rig.user->userData.BaseMapScale, 2.0f);
}

TEST(FirebaseManager, AnEventsFileThatCannotBeWrittenIsOneErrorLine) {
    Rig rig;
    // A folder with the file's name makes opening it for writing fail, whatever the user's
    // permissions are.
    fs::create_directories(rig.dir / LocalAnalytics::kEventsFileName); // a folder in its way
    rig.frames(kWholeChain);
    rig.log({"level", "5"});
    rig.log({"level", "5"}, "level_win");
    int errors = 0;
    for (const auto& line : rig.world->log().lines()) {
        errors += line.level == glyph::LogLevel::Error ? 1 : 0;
    }
    // Two events fail to be written but just the first is reported, so a long session doesn't fill
    // the log.
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(rig.events().size(), 2u); // the game goes on, the record too
}

TEST(FirebaseManager, ASecondManagerDestroysItself) {
    Rig rig;
    rig.world->createNode("Second")->addComponent<FirebaseManager>();
    rig.frames(kWholeChain);
    // The first manager keeps the instance pointer. The single DONE line below shows that the
    // second one didn't run a check of its own before it went.
    EXPECT_EQ(FirebaseManager::Instance, rig.manager);
    EXPECT_EQ(rig.world->find("Second"), nullptr);
    EXPECT_EQ(rig.count("vexo Firebase : CheckAndFixDependenciesAsync DONE"), 1);
}

} // namespace

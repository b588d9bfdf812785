// glyph_monkey: the real game, headless and in this process, fed random input aimed mostly
// at what is on the screen (buttons, toolbar buildings, buildings and guides on the map,
// the bare map, the delete zone) and partly at random points, with the game's invariants
// checked every 60 frames.
//
// Every event is written as lines of a headless script and played by the game's own
// script runner, so the script of a session is its exact replay with the real binary:
// points are screen pixels taken from the scene before the event's frame, the same scene
// the replay has then. A session (an "episode") starts a fresh game with its own flags
// and ends after a drawn number of events or when the game quits (the home screen's quit
// question answered yes).
//
//   glyph_monkey [--seed N] [--events M] [--out DIR] [--replay-check]
//
// On a broken invariant, a crash or a sanitizer report it prints the seed, the event
// number, the episode's flags and writes the episode's script so far into DIR. With
// --replay-check the run is one episode, which the real binary then replays: both games
// must end the same. A seed's run repeats with the same build and standard library (the
// draws use its distributions).

#include "flow/GameManager.h"
#include "monkey/Invariants.h"
#include "platform/core/Input.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/FadeGroup.h"
#include "rules/BuildingBase.h"
#include "scene/Scene.h"
#include "screens/GUIDialogBase.h"
#include "screens/UIManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>
#include <variant>
#include <vector>

extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)(void));

namespace glyph::monkey {

namespace {

using Rng = std::mt19937_64;

// --- what a crash leaves behind -------------------------------------------------------

// Filled as the run goes, read by the death callback: only plain writes there.
struct CrashNote {
    const std::string* script = nullptr; // the episode's script so far
    char path[512] = {};
    char header[1024] = {};
};
CrashNote g_note;

void writeAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w <= 0) {
            return;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}

void leaveScript() {
    static bool once = false;
    if (once || !g_note.script) {
        return;
    }
    once = true;
    const int fd = ::open(g_note.path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        writeAll(fd, g_note.script->data(), g_note.script->size());
        ::close(fd);
    }
    writeAll(2, g_note.header, std::strlen(g_note.header));
}

void onFatalSignal(int sig) {
    leaveScript();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// An event that runs longer than this is a hang: the game never gives the frame back.
constexpr unsigned kHangSeconds = 60;

void onHang(int) {
    constexpr char kLine[] = "glyph_monkey: one event has run for a minute: a hang\n";
    writeAll(2, kLine, sizeof kLine - 1);
    leaveScript();
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

// --- options --------------------------------------------------------------------------

struct Options {
    std::uint64_t seed = 1;
    std::uint64_t events = 1000000;
    std::string outDir = ".";
    // One episode of all the events, then the real binary replays its script and the two
    // dumps must agree.
    bool replayCheck = false;
};

std::optional<std::uint64_t> number(const char* s) {
    if (!s || !*s) {
        return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s, &end, 10);
    if (*end || s[0] == '-') {
        return std::nullopt;
    }
    return v;
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (flag == "--seed" || flag == "--events") {
            auto v = number(value);
            if (!v) {
                std::fprintf(stderr, "glyph_monkey: %s needs a whole number\n", argv[i]);
                return std::nullopt;
            }
            (flag == "--seed" ? o.seed : o.events) = *v;
            ++i;
        } else if (flag == "--replay-check") {
            o.replayCheck = true;
        } else if (flag == "--out" && value) {
            o.outDir = value;
            ++i;
        } else {
            std::fprintf(
                stderr,
                "usage: glyph_monkey [--seed N] [--events M] [--out DIR] [--replay-check]\n");
            return std::nullopt;
        }
    }
    return o;
}

// --- one episode's start --------------------------------------------------------------

struct Setup {
    std::uint64_t seed = 1; // the device's random source (--seed)
    std::optional<int> level;
    int width = 1080;
    int height = 1920;
    AdFill ads = AdFill::Fill;
    std::uint64_t events = 0; // how many events before it ends

    std::string flags() const {
        std::string f = "--seed " + std::to_string(seed) + " --size " + std::to_string(width) +
                        "x" + std::to_string(height) + " --ads " +
                        (ads == AdFill::Fill   ? "fill"
                         : ads == AdFill::Fail ? "fail"
                                               : "off");
        if (level) {
            f += " --level " + std::to_string(*level);
        }
        return f;
    }
};

Setup drawSetup(Rng& rng, std::uint64_t deviceSeed) {
    Setup s;
    s.seed = deviceSeed;
    const int start = std::uniform_int_distribution<int>(0, 9)(rng);
    if (start < 2) {
        s.level = std::nullopt; // a new player: the first tutorial, then anywhere
    } else if (start < 3) {
        s.level = std::uniform_int_distribution<int>(0, 2)(rng); // the tutorials
    } else {
        s.level = std::uniform_int_distribution<int>(3, 27)(rng);
    }
    const int size = std::uniform_int_distribution<int>(0, 9)(rng);
    if (size == 8) {
        s.width = 540, s.height = 960;
    } else if (size == 9) {
        s.width = 720, s.height = 1600; // narrower than the layout
    }
    const int ads = std::uniform_int_distribution<int>(0, 9)(rng);
    s.ads = ads == 8 ? AdFill::Fail : ads == 9 ? AdFill::Off : AdFill::Fill;
    s.events = std::uniform_int_distribution<std::uint64_t>(300, 4000)(rng);
    return s;
}

// --- the events -----------------------------------------------------------------------

// Input at time (slot + 1) / 60 goes in after `slot` frames, before the next one.
std::string timeOf(std::uint64_t slot) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10f", static_cast<double>(slot + 1) / 60.0);
    return buf;
}

// Whole pixels: short to write, read back exactly.
struct Pixel {
    long x = 0;
    long y = 0;
};

Pixel pixel(Vec2 v) {
    auto clampPx = [](float f) {
        if (!std::isfinite(f)) {
            return 0L;
        }
        return std::lround(std::fmax(-100000.0f, std::fmin(100000.0f, f)));
    };
    return {clampPx(v.x), clampPx(v.y)};
}

std::string text(Pixel p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

Pixel lerp(Pixel a, Pixel b, std::uint64_t k, std::uint64_t n) {
    const double f = n == 0 ? 1.0 : static_cast<double>(k) / static_cast<double>(n);
    return {a.x + std::lround(static_cast<double>(b.x - a.x) * f),
            a.y + std::lround(static_cast<double>(b.y - a.y) * f)};
}

const char* const kKeys[] = {"left", "right", "up",   "down",  "w", "a",
                             "s",    "d",     "plus", "minus", "0"};
// Undo and redo: pressed and let go at once only, never held.
const char* const kChords[] = {"ctrl+z", "ctrl+y", "ctrl+shift+z"};

enum class Kind {
    TapButton,
    TapThing,
    TapAnywhere,
    DragFromToolbar,
    DragBuilding,
    Link,
    DragMap,
    DragAnywhere,
    TwoFingers,
    Interrupted,
    Back,
    Key,
    HoldKey,
    PauseResume,
};

struct Weighted {
    Kind kind;
    int weight;
};

// While a level is played with no dialog over it most events build on the map; elsewhere
// most press the screen's buttons.
constexpr Weighted kPlayMix[] = {
    {Kind::TapButton, 3},        {Kind::TapThing, 10},     {Kind::TapAnywhere, 3},
    {Kind::DragFromToolbar, 30}, {Kind::DragBuilding, 16}, {Kind::Link, 12},
    {Kind::DragMap, 5},          {Kind::DragAnywhere, 2},  {Kind::TwoFingers, 6},
    {Kind::Interrupted, 6},      {Kind::Back, 1},          {Kind::Key, 8},
    {Kind::HoldKey, 2},          {Kind::PauseResume, 1},
};
constexpr Weighted kScreenMix[] = {
    {Kind::TapButton, 50},      {Kind::TapThing, 4},     {Kind::TapAnywhere, 10},
    {Kind::DragFromToolbar, 4}, {Kind::DragBuilding, 4}, {Kind::DragMap, 2},
    {Kind::DragAnywhere, 4},    {Kind::TwoFingers, 3},   {Kind::Interrupted, 3},
    {Kind::Back, 12},           {Kind::Key, 3},          {Kind::HoldKey, 2},
    {Kind::PauseResume, 2},
};

// How many events were fired on each screen and state, for the summary.
using Coverage = std::map<std::string, std::uint64_t>;

// One event as script lines, and the slot of its last input (a lift, a key let go).
struct Event {
    std::string lines;
    std::uint64_t lastInput = 0;
    // The lines by slot while the event is made; a script's times never go back.
    std::vector<std::pair<std::uint64_t, std::string>> parts;
};

class Generator {
public:
    Generator(Rng& rng, HeadlessBackend& backend, GameManager& gm, Coverage& coverage)
        : rng_(rng), backend_(backend), world_(backend.world()), gm_(gm), coverage_(coverage) {}

    Event next(std::uint64_t slot) {
        Event e;
        e.lastInput = slot;
        look();
        switch (draw(onMap_ ? std::span<const Weighted>(kPlayMix)
                            : std::span<const Weighted>(kScreenMix))) {
        case Kind::TapButton: {
            const Pixel at = button();
            tap(e, slot, at);
            if (chance(5)) { // a double tap: the second press while the first one's dialog fades
                tap(e, slot + static_cast<std::uint64_t>(between(2, 8)), at);
            }
            break;
        }
        case Kind::TapThing:
            tap(e, slot, thing());
            break;
        case Kind::TapAnywhere:
            tap(e, slot, anywhere());
            break;
        case Kind::DragFromToolbar:
            drag(e, slot, tool(), dropSpot());
            break;
        case Kind::DragBuilding:
            drag(e, slot, building(), chance(4) ? deleteZone() : dropSpot());
            break;
        case Kind::Link: {
            // One building dropped on another: a link made, cut or refused.
            const Pixel from = building();
            drag(e, slot, from, chance(3) ? building() : near(building(), 40));
            break;
        }
        case Kind::DragMap:
            drag(e, slot, mapPoint(), mapPoint());
            break;
        case Kind::DragAnywhere:
            drag(e, slot, anywhere(), anywhere());
            break;
        case Kind::TwoFingers:
            twoFingers(e, slot);
            break;
        case Kind::Interrupted:
            interrupted(e, slot);
            break;
        case Kind::Back:
            line(e, slot, "key back");
            break;
        case Kind::Key:
            line(e, slot, std::string("key ") + pressedKey());
            break;
        case Kind::HoldKey: {
            const char* k = key();
            const std::uint64_t n = between(1, 40);
            line(e, slot, std::string("keydown ") + k);
            line(e, slot + n, std::string("keyup ") + k);
            break;
        }
        case Kind::PauseResume: {
            line(e, slot, "pause");
            line(e, slot + between(0, 30), "resume");
            break;
        }
        }
        std::stable_sort(e.parts.begin(), e.parts.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [at, what] : e.parts) {
            e.lines += timeOf(at) + " " + what + "\n";
        }
        return e;
    }

    // Frames to let run after an event: mostly none or a few (a tap during a fade), now and
    // then long enough for a fade, a hop of the tokens or an ad's close button.
    std::uint64_t gap() {
        const int r = between(0, 99);
        if (r < 55) {
            return between(0, 2);
        }
        if (r < 88) {
            return between(3, 12);
        }
        if (r < 98) {
            return between(13, 60);
        }
        return between(61, 360);
    }

private:
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int oneIn) { return between(1, oneIn) == 1; }

    // What is on the screen now: the buttons, whether a level is played with nothing over
    // it, and the coverage count of each screen shown.
    void look() {
        buttons_.clear();
        scan(world_.root());
        const UIManager* ui = UIManager::instanceIn(world_);
        bool dialog = false;
        if (ui) {
            for (const GUIDialogBase* d :
                 {ui->homeUI, ui->levelUI, ui->pauseGameUI, ui->popupUI, ui->tutorialUI}) {
                if (d && d->node().activeSelf()) {
                    ++coverage_[std::string("screen ") + d->className()];
                    dialog = true;
                    const FadeGroup* f = d->fadeNode;
                    if (f && f->alpha() > 0 && f->alpha() < 1) {
                        ++coverage_["a dialog fading"];
                    }
                }
            }
        }
        onMap_ = gm_.isPlaying && !dialog && !gm_.isWin; // the banner's next is a button
        if (gm_.isPlaying) {
            const int level = gm_.currentLevel();
            ++coverage_[level < GameManager::kFirstLevelAfterTutorial
                            ? "level " + std::to_string(level) + " (tutorial step " +
                                  std::to_string(gm_.tutorial().TutorialStep) + ")"
                            : std::string("levels 3 to 27")];
            if (gm_.isWin) {
                ++coverage_["the win banner"];
            }
        }
        for (const char* ad : {"Canvas/HouseAds/FullScreen", "Canvas/HouseAds/Banner"}) {
            if (const Node* n = world_.find(ad); n && n->activeInHierarchy()) {
                ++coverage_[std::string("house ad ") + n->name];
            }
        }
        if (world_.appPaused()) {
            ++coverage_["while paused"];
        }
    }

    void scan(const Node& n) {
        for (const auto& c : n.children()) {
            if (!c->activeSelf()) {
                continue;
            }
            if (c->getComponent<Button>()) {
                buttons_.push_back(c->worldRectCenter());
            }
            scan(*c);
        }
    }

    Kind draw(std::span<const Weighted> mix) {
        int total = 0;
        for (const Weighted& w : mix) {
            total += w.weight;
        }
        int r = between(0, total - 1);
        for (const Weighted& w : mix) {
            if (r < w.weight) {
                return w.kind;
            }
            r -= w.weight;
        }
        return Kind::TapAnywhere;
    }

    const char* key() { return kKeys[between(0, static_cast<int>(std::size(kKeys)) - 1)]; }
    // A key pressed and let go: a map key, or one time in four undo or redo.
    const char* pressedKey() {
        if (between(0, 3) == 0) {
            return kChords[between(0, static_cast<int>(std::size(kChords)) - 1)];
        }
        return key();
    }

    void line(Event& e, std::uint64_t slot, const std::string& what) {
        e.parts.emplace_back(slot, what);
        e.lastInput = std::max(e.lastInput, slot);
    }

    void tap(Event& e, std::uint64_t slot, Pixel p) {
        line(e, slot, "tap " + text(p));
        e.lastInput = std::max(e.lastInput, slot + 1);
    }

    std::uint64_t dragFrames() {
        return static_cast<std::uint64_t>(chance(8) ? between(13, 60) : between(1, 12));
    }

    // Half the drags are flicks, let go on arrival, so the dragged copy, easing after the
    // finger, lands short; the others rest on the target a moment, as a player aiming does.
    void drag(Event& e, std::uint64_t slot, Pixel from, Pixel to) {
        const std::uint64_t n = dragFrames();
        if (chance(2)) {
            char secs[40];
            std::snprintf(secs, sizeof secs, "%.10f", static_cast<double>(n) / 60.0);
            line(e, slot, "drag " + text(from) + " " + text(to) + " " + secs);
            e.lastInput = slot + n + 1;
            return;
        }
        const std::uint64_t rest = static_cast<std::uint64_t>(between(8, 24));
        line(e, slot, "down " + text(from));
        for (std::uint64_t k = 1; k <= n; ++k) {
            line(e, slot + k, "move " + text(lerp(from, to, k, n)));
        }
        line(e, slot + n + rest, "up");
    }

    // A drag from the toolbar or of a building with something else in its middle: the back
    // key, a game key, a pause, or a second finger pressing a button (the level's controls
    // stop the level under the dragged copy).
    void interrupted(Event& e, std::uint64_t slot) {
        const Pixel from = chance(2) ? tool() : building();
        const Pixel to = dropSpot();
        const std::uint64_t n = static_cast<std::uint64_t>(between(4, 30));
        const std::uint64_t at = static_cast<std::uint64_t>(between(1, static_cast<int>(n)));
        const int what = between(0, 4);
        line(e, slot, "down " + text(from));
        for (std::uint64_t k = 1; k <= n; ++k) {
            line(e, slot + k, "move " + text(lerp(from, to, k, n)));
            if (k != at) {
                continue;
            }
            switch (what) {
            case 0:
                line(e, slot + k, "key back");
                break;
            case 1:
                line(e, slot + k, std::string("key ") + pressedKey());
                break;
            case 2:
                line(e, slot + k, "pause");
                line(e, slot + k + static_cast<std::uint64_t>(between(0, 3)), "resume");
                break;
            default: {
                const Pixel b = button();
                line(e, slot + k, "down2 " + text(b));
                line(e, slot + k + 1, "up2");
                break;
            }
            }
        }
        line(e, slot + n + 1 + static_cast<std::uint64_t>(between(0, 4)), "up");
    }

    // Finger 0 down for n frames moving from a to b; finger 1 down from step d to step u
    // moving from c to f: a pinch, a second finger during a drag, or two taps at once.
    void twoFingers(Event& e, std::uint64_t slot) {
        const Pixel a = chance(2) ? building() : mapPoint();
        const Pixel b = chance(2) ? near(a, 300) : dropSpot();
        // Now and then both fingers land on one pixel: a pinch from no distance.
        const Pixel c = chance(6) ? a : chance(3) ? anywhere() : near(a, 500);
        const Pixel f = near(c, 400);
        const std::uint64_t n = dragFrames();
        const std::uint64_t d = static_cast<std::uint64_t>(between(0, static_cast<int>(n)));
        const std::uint64_t u =
            static_cast<std::uint64_t>(between(static_cast<int>(d) + 1, static_cast<int>(n) + 1));
        line(e, slot, "down " + text(a));
        for (std::uint64_t k = 0; k <= n + 1; ++k) {
            if (k == d) {
                line(e, slot + k, "down2 " + text(c));
            } else if (k > d && k < u) {
                line(e, slot + k, "move2 " + text(lerp(c, f, k - d, u - d)));
            } else if (k == u) {
                line(e, slot + k, "up2");
            }
            if (k >= 1 && k <= n) {
                line(e, slot + k, "move " + text(lerp(a, b, k, n)));
            } else if (k == n + 1) {
                line(e, slot + k, "up");
            }
        }
    }

    // --- where fingers go ---

    Vec2 screen() const { return backend_.screenSize(); }

    Pixel anywhere() {
        if (chance(40)) { // far off the screen, as a broken touch driver might report
            return {between(-50000, 50000), between(-50000, 50000)};
        }
        const Vec2 s = screen();
        return {between(-40, static_cast<int>(s.x) + 40), between(-40, static_cast<int>(s.y) + 40)};
    }

    Pixel near(Pixel p, int spread) {
        return {p.x + between(-spread, spread), p.y + between(-spread, spread)};
    }

    Pixel button() {
        if (buttons_.empty()) {
            return anywhere();
        }
        const Vec2 at =
            buttons_[static_cast<std::size_t>(between(0, static_cast<int>(buttons_.size()) - 1))];
        return chance(4) ? near(pixel(at), 30) : pixel(at);
    }

    static std::optional<Pixel> pick(Rng& rng, const std::vector<BuildingBase*>& list) {
        std::vector<const BuildingBase*> shown;
        for (const BuildingBase* b : list) {
            if (b && b->node().activeInHierarchy()) {
                shown.push_back(b);
            }
        }
        if (shown.empty()) {
            return std::nullopt;
        }
        const auto i = std::uniform_int_distribution<std::size_t>(0, shown.size() - 1)(rng);
        return pixel(shown[i]->node().worldRectCenter());
    }

    Pixel tool() {
        if (auto p = pick(rng_, gm_.buildingUIs)) {
            return chance(5) ? near(*p, 40) : *p;
        }
        return anywhere();
    }

    Pixel building() {
        if (auto p = pick(rng_, gm_.buildingGames)) {
            return chance(5) ? near(*p, 40) : *p;
        }
        return chance(2) ? tool() : mapPoint();
    }

    Pixel guide() {
        if (auto p = pick(rng_, gm_.tutorial().buildingGames_temp_1)) {
            return *p;
        }
        return mapPoint();
    }

    Pixel thing() {
        switch (between(0, 3)) {
        case 0:
            return tool();
        case 1:
            return guide();
        default:
            return building();
        }
    }

    Pixel mapPoint() {
        const Node* map = gm_.mapHolder;
        if (!map || !map->activeInHierarchy()) {
            return anywhere();
        }
        const int reach = chance(4) ? 1700 : 600;
        return pixel(map->localToWorld({static_cast<float>(between(-reach, reach)),
                                        static_cast<float>(between(-reach, reach))}));
    }

    Pixel deleteZone() {
        if (gm_.DeleteZone) {
            return pixel(gm_.DeleteZone->node().worldRectCenter());
        }
        return anywhere();
    }

    // Where a dragged building is let go: a guide's spot, next to or onto a building, the
    // toolbar, or somewhere on the map.
    Pixel dropSpot() {
        switch (between(0, 9)) {
        case 0:
        case 1:
            return guide();
        case 2:
        case 3:
            return building();
        case 4:
            return near(building(), 150);
        case 5:
            return tool();
        default:
            return mapPoint();
        }
    }

    Rng& rng_;
    HeadlessBackend& backend_;
    World& world_;
    GameManager& gm_;
    Coverage& coverage_;
    std::vector<Vec2> buttons_;
    bool onMap_ = false;
};

// --- the run --------------------------------------------------------------------------

struct Totals {
    std::uint64_t events = 0;
    std::uint64_t episodes = 0;
    std::uint64_t frames = 0;
    std::uint64_t checks = 0;
    std::uint64_t quits = 0;
    std::map<std::string, std::uint64_t> errorLines; // the game's own error lines, counted
    PoolPeaks peaks;
    Coverage coverage;
    std::size_t mostBuildings = 0;
    std::size_t mostLinks = 0;
};

// Every finger of the last frame was lifted in it (a lift queued behind a press that had to
// wait for the next frame is not seen yet).
bool allLifted(const Input& input) {
    for (int i = 0; i < input.touchCount(); ++i) {
        const TouchPhase phase = input.touch(i).phase;
        if (phase != TouchPhase::Ended && phase != TouchPhase::Canceled) {
            return false;
        }
    }
    return true;
}

struct Failure {
    std::vector<std::string> broken;
};

class Episode {
public:
    Episode(const Options& options, const Setup& setup, std::uint64_t index,
            std::uint64_t firstEvent, Totals& totals)
        : options_(options), setup_(setup), index_(index), firstEvent_(firstEvent),
          totals_(totals) {
        HeadlessConfig config;
        config.assetsDir = GLYPH_MONKEY_ASSETS;
        config.seed = setup.seed;
        config.width = setup.width;
        config.height = setup.height;
        config.ads = setup.ads;
        backend_ = std::make_unique<HeadlessBackend>(config);
        backend_->world().log().setSink(nullptr);
        script_ = "# glyph_monkey --seed " + std::to_string(options.seed) + ": episode " +
                  std::to_string(index) + ", from event " + std::to_string(firstEvent) +
                  "\n# glyphmill --headless " + setup.flags() + " --script THIS\n";
        path_ = options.outDir + "/monkey-seed" + std::to_string(options.seed) + "-episode" +
                std::to_string(index) + ".txt";
        g_note.script = &script_;
        std::snprintf(g_note.path, sizeof g_note.path, "%s", path_.c_str());
    }

    ~Episode() {
        // The game's error lines, kept for the summary.
        for (const LogLine& l : backend_->world().log().lines()) {
            if (l.level == LogLevel::Error) {
                ++totals_.errorLines[l.text];
            }
        }
        g_note.script = nullptr;
    }

    // The events run; a failure stops the run.
    std::variant<std::uint64_t, Failure> run(Rng& rng) {
        World& world = backend_->world();
        SceneContext context{world, backend_->screenSize(), &backend_->hooks()};
        context.startLevel = setup_.level;
        if (auto error = buildScene(context)) {
            return Failure{{"the scene did not build: " + *error}};
        }
        Node* node = world.find("GameManager");
        gm_ = node ? node->getComponent<GameManager>() : nullptr;
        if (!gm_) {
            return Failure{{"no GameManager in the scene"}};
        }
        Generator generator(rng, *backend_, *gm_, totals_.coverage);
        std::uint64_t done = 0;
        while (done < setup_.events && totals_.events + done < options_.events) {
            const std::uint64_t slot = backend_->frames();
            Event e = generator.next(slot);
            const std::uint64_t stop = e.lastInput + generator.gap();
            script_ += e.lines;
            current_ = firstEvent_ + done;
            note();
            ::alarm(kHangSeconds);
            ++done;
            if (auto broken = play(e.lines, stop)) {
                return Failure{std::move(*broken)};
            }
            if (world.quitRequested()) {
                ++totals_.quits;
                break;
            }
            // The lift was followed by a frame that saw it: the press must be over.
            if (backend_->frames() > e.lastInput && allLifted(world.input())) {
                if (auto broken = check(true)) {
                    return Failure{std::move(*broken)};
                }
            }
        }
        if (auto broken = check(false)) {
            return Failure{std::move(*broken)};
        }
        return done;
    }

    // Writes the script so far, ending at the failure, and says how to replay it.
    void report(const Failure& f) {
        const double until = static_cast<double>(backend_->frames()) / 60.0;
        char end[64];
        std::snprintf(end, sizeof end, "%.10f", until);
        script_ += "# broken after frame " + std::to_string(backend_->frames()) + "\n";
        if (FILE* out = std::fopen(path_.c_str(), "w")) {
            std::fwrite(script_.data(), 1, script_.size(), out);
            std::fclose(out);
        }
        std::fprintf(stderr, "glyph_monkey: seed %llu, event %llu (episode %llu): %zu broken\n",
                     static_cast<unsigned long long>(options_.seed),
                     static_cast<unsigned long long>(current_),
                     static_cast<unsigned long long>(index_), f.broken.size());
        for (const std::string& b : f.broken) {
            std::fprintf(stderr, "  %s\n", b.c_str());
        }
        std::fprintf(stderr,
                     "replay: glyphmill --headless %s --script %s --until %s --dump out.json\n",
                     setup_.flags().c_str(), path_.c_str(), end);
    }

    // Writes the script, has the real binary play it and compares its dump with this
    // game's: every part but the log must be the same. False, with what differs, if not.
    bool replayCheck() {
        char until[64];
        std::snprintf(until, sizeof until, "%.10f", static_cast<double>(backend_->frames()) / 60.0);
        if (FILE* out = std::fopen(path_.c_str(), "w")) {
            std::fwrite(script_.data(), 1, script_.size(), out);
            std::fclose(out);
        }
        const nlohmann::json own = backend_->dump();
        const std::string dumpPath = path_ + ".json";
        const std::string command = std::string(GLYPH_EXE) + " --headless " + setup_.flags() +
                                    " --script " + path_ + " --until " + until + " --dump " +
                                    dumpPath + " 2>/dev/null";
        const int status = std::system(command.c_str());
        nlohmann::json replayed;
        if (FILE* in = std::fopen(dumpPath.c_str(), "r")) {
            replayed = nlohmann::json::parse(in, nullptr, false);
            std::fclose(in);
        }
        bool same = status == 0 && replayed.is_object();
        if (!same) {
            std::fprintf(stderr, "glyph_monkey: the replay failed (status %d): %s\n", status,
                         command.c_str());
            return false;
        }
        for (const auto& [key, value] : own.items()) {
            if (key != "log" && replayed[key] != value) {
                std::fprintf(stderr, "glyph_monkey: the replay's \"%s\" differs: %s\n", key.c_str(),
                             command.c_str());
                same = false;
            }
        }
        std::printf("glyph_monkey: replayed %llu events, %llu frames, %s, with the real "
                    "binary: %s\n",
                    static_cast<unsigned long long>(current_ + 1),
                    static_cast<unsigned long long>(backend_->frames()),
                    backend_->world().quitRequested() ? "to the game's quit" : "the game going on",
                    same ? "the same game" : "a different game");
        return same;
    }

private:
    // The header a crash prints; the script goes into the episode's file.
    void note() {
        std::snprintf(g_note.header, sizeof g_note.header,
                      "glyph_monkey: stopped: seed %llu, event %llu (episode %llu)\n"
                      "replay: glyphmill --headless %s --script %s\n",
                      static_cast<unsigned long long>(options_.seed),
                      static_cast<unsigned long long>(current_),
                      static_cast<unsigned long long>(index_), setup_.flags().c_str(),
                      path_.c_str());
    }

    std::optional<std::vector<std::string>> play(const std::string& lines, std::uint64_t stop) {
        auto parsed = parseScript(lines, path_);
        if (auto* err = std::get_if<ScriptError>(&parsed)) {
            return std::vector<std::string>{"the monkey wrote a bad line: " + err->toString()};
        }
        ScriptRunner runner(*backend_, std::move(std::get<Script>(parsed)),
                            static_cast<double>(stop) / 60.0);
        while (runner.advance()) {
            ++totals_.frames;
            if (backend_->frames() % 60 == 0) {
                if (auto broken = check(false)) {
                    return broken;
                }
            }
        }
        return std::nullopt;
    }

    std::optional<std::vector<std::string>> check(bool released) {
        ++totals_.checks;
        std::size_t links = 0;
        for (const BuildingBase* b : gm_->buildingGames) {
            links += b ? b->outGoLines.size() : 0;
        }
        totals_.mostBuildings = std::max(totals_.mostBuildings, gm_->buildingGames.size());
        totals_.mostLinks = std::max(totals_.mostLinks, links);
        auto broken = checkInvariants(backend_->world(), *gm_, totals_.peaks, released);
        if (broken.empty()) {
            return std::nullopt;
        }
        return broken;
    }

    const Options& options_;
    Setup setup_;
    std::uint64_t index_;
    std::uint64_t firstEvent_;
    std::uint64_t current_ = 0;
    Totals& totals_;
    std::unique_ptr<HeadlessBackend> backend_;
    GameManager* gm_ = nullptr;
    std::string script_;
    std::string path_;
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int run(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        return 2;
    }
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(leaveScript);
    } else {
        std::signal(SIGSEGV, onFatalSignal);
        std::signal(SIGBUS, onFatalSignal);
        std::signal(SIGFPE, onFatalSignal);
        std::signal(SIGILL, onFatalSignal);
    }
    std::signal(SIGABRT, onFatalSignal);
    std::signal(SIGALRM, onHang);

    Rng rng(options->seed);
    Totals totals;
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t nextReport = 100000;
    while (totals.events < options->events) {
        // Each episode's device gets a seed of its own, drawn from the run's.
        Setup setup = drawSetup(rng, rng() % 1000000000ULL);
        if (options->replayCheck) {
            setup.events = options->events;
        }
        std::uint64_t ran = 0;
        {
            Episode episode(*options, setup, totals.episodes, totals.events, totals);
            auto result = episode.run(rng);
            if (auto* f = std::get_if<Failure>(&result)) {
                episode.report(*f);
                return 1;
            }
            ran = std::get<std::uint64_t>(result);
            if (options->replayCheck) {
                return episode.replayCheck() ? 0 : 1;
            }
        }
        totals.events += ran;
        ++totals.episodes;
        if (totals.events >= nextReport) {
            const double s = seconds(start);
            std::printf("glyph_monkey: %llu events, %llu frames, %.0f s, %.0f events/s\n",
                        static_cast<unsigned long long>(totals.events),
                        static_cast<unsigned long long>(totals.frames), s,
                        static_cast<double>(totals.events) / s);
            std::fflush(stdout);
            nextReport += 100000;
        }
    }
    const double s = seconds(start);
    std::printf("glyph_monkey: seed %llu: %llu events in %llu episodes (%llu quit by the game), "
                "%llu frames (%.0f s of game time), %llu checks, no broken invariant\n",
                static_cast<unsigned long long>(options->seed),
                static_cast<unsigned long long>(totals.events),
                static_cast<unsigned long long>(totals.episodes),
                static_cast<unsigned long long>(totals.quits),
                static_cast<unsigned long long>(totals.frames),
                static_cast<double>(totals.frames) / 60.0,
                static_cast<unsigned long long>(totals.checks));
    std::printf("glyph_monkey: %.1f s wall, %.0f events/s, %.0f frames/s\n", s,
                static_cast<double>(totals.events) / s, static_cast<double>(totals.frames) / s);
    std::printf("glyph_monkey: most copies per pool template:");
    for (const auto& [name, n] : totals.peaks.copies) {
        std::printf(" %s %zu", name.c_str(), n);
    }
    std::printf("\n");
    std::printf("glyph_monkey: most buildings on the map %zu, most links %zu\n",
                totals.mostBuildings, totals.mostLinks);
    for (const auto& [what, n] : totals.coverage) {
        std::printf("glyph_monkey: events %s: %llu\n", what.c_str(),
                    static_cast<unsigned long long>(n));
    }
    for (const auto& [line, n] : totals.errorLines) {
        std::printf("glyph_monkey: the game's error line (%llu times): %s\n",
                    static_cast<unsigned long long>(n), line.c_str());
    }
    return 0;
}

} // namespace glyph::monkey

int main(int argc, char** argv) {
    return glyph::monkey::run(argc, argv);
}

// Ten hours of play on the headless clock, on the real scene: a level started every six
// seconds (some 600 an hour, the busiest play measured) and the app sent to the background
// and back every minute, so the log, the sounds and the analytics events keep coming.
// Warm-up is eight hours of the same play, which fills the log and the events kept for the
// dump; from there the heap must stay flat. Reports the heap after the warm-up and after
// each hour, and the dump's size.
#include "support/HeadlessScene.h"

#include "flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/SoundJournal.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator counts its own blocks (its header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace glyph;

namespace {

std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

constexpr int kFramesAnHour = 60 * 60 * 60;
constexpr int kFramesAMinute = 60 * 60;
constexpr int kFramesALevel = 6 * 60;
constexpr int kWarmUpHours = 8;

void playAnHour(test::HeadlessScene& scene) {
    World& world = scene.world();
    for (int frame = 0; frame < kFramesAnHour; ++frame) {
        if (frame % kFramesALevel == 0) {
            scene.gm->StartGame(false);
        }
        if (frame % kFramesAMinute == kFramesAMinute / 2) {
            world.setAppPaused(true);
        } else if (frame % kFramesAMinute == kFramesAMinute / 2 + 60) {
            world.setAppPaused(false);
        }
        scene.backend->step();
    }
}

void TenHoursOfPlay(benchmark::State& state) {
    const int hours = static_cast<int>(state.range(0));
    for (auto _ : state) {
        test::HeadlessScene scene(10);
        World& world = scene.world();
        HeadlessBackend& backend = *scene.backend;
        // Warm once every list of the dump is full: the log and the events fill within
        // eight hours of this play; the sounds (a minute's resume each) are topped up with
        // the clips the play itself sends.
        for (int hour = 0; hour < kWarmUpHours; ++hour) {
            playAnHour(scene);
        }
        const SoundEvent played = backend.sounds().events().back();
        for (std::size_t i = backend.sounds().events().size(); i < SoundJournal::kKept; ++i) {
            backend.sounds().add(played.t, played.clip, played.kind);
        }
        if (world.log().droppedLines() == 0 ||
            backend.analytics().recordedEvents()->dropped() == 0) {
            state.SkipWithError("the warm-up did not fill the log and the events");
            return;
        }
        const std::size_t warm = heapInUse();
        std::printf("warm:    heap %9zu bytes\n", warm);
        std::size_t end = warm;
        for (int hour = 0; hour < hours; ++hour) {
            playAnHour(scene);
            end = heapInUse();
            const auto* events = backend.analytics().recordedEvents();
            std::printf("hour %2d: heap %9zu bytes (%+lld), dropped: log %llu, sounds %llu, "
                        "events %llu\n",
                        hour + 1, end, static_cast<long long>(end) - static_cast<long long>(warm),
                        static_cast<unsigned long long>(world.log().droppedLines()),
                        static_cast<unsigned long long>(backend.sounds().dropped()),
                        static_cast<unsigned long long>(events->dropped()));
        }
        const long long growth = static_cast<long long>(end) - static_cast<long long>(warm);
        state.counters["heapWarm"] = static_cast<double>(warm);
        state.counters["heapAtEnd"] = static_cast<double>(end);
        state.counters["growth"] = static_cast<double>(growth);
        state.counters["dumpBytes"] = static_cast<double>(backend.dump().dump().size());
        // A few kilobytes of the allocator's own bookkeeping may move; a list that grows
        // with play shows as hundreds of kilobytes an hour.
        if (growth > 64 * 1024) {
            state.SkipWithError(
                ("the heap grew by " + std::to_string(growth) + " bytes after the warm-up")
                    .c_str());
        }
    }
}

} // namespace

BENCHMARK(TenHoursOfPlay)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();

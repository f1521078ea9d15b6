// The whole frame on a display kept in memory (update, clear, lock, draw,
// unlock, flip, counter text) against clearing one 640 x 480 page alone,
// for the program this benchmark is built with. Target: a frame costs at
// most twice a clear, and allocates nothing. The ratio is taken from
// clears and frames timed in turn. With every overlay shown (the circles,
// the collisions' marks, the place numbers and the line of figures), a
// frame costs at most twice the plain frame and allocates nothing either;
// that ratio is taken from frames with and without them in turn. With the
// event log written to a file, each collision explained and each velocity
// a collision reversed told, a frame costs at most a tenth more than
// without, and neither the log nor the logged frame allocates.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "accel/speed_settings.h"
#include "app/app.h"
#include "app/exploration.h"
#include "bench/allocation_counter.h"
#include "build_settings.h"
#include "display/display.h"
#include "geometry/vec2.h"
#include "platform/common/window_caption.h"
#include "platform/stand_in/backend.h"
#include "scene/scene_observer.h"
#include "scene/world.h"

namespace {

LRESULT CALLBACK Quiet(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(window, message, wParam, lParam);
}

// Opens the stand-in display with no backend behind it and builds the
// World from the default polygons, as start-up does.
bool StartInMemory() {
    static bool started = false;
    if (started) {
        return true;
    }
    if (chdir(POLYHIT_SOURCE_DIR "/data") != 0) {
        return false;
    }
    platform::ResetStandIn();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Quiet;
    windowClass.lpszClassName = "DUSKCLASS";
    RegisterClassA(&windowClass);
    mainWindow = CreateWindowExA(0, "DUSKCLASS", platform::WindowCaption, WS_POPUP, 0, 0, 64, 48,
                                 nullptr, nullptr, nullptr, nullptr);
    started = mainWindow != nullptr && AppStartup() == 1;
    return started;
}

void BM_ClearPage(benchmark::State& state) {
    if (!StartInMemory()) {
        state.SkipWithError("cannot start");
        return;
    }
    for (auto _ : state) {
        FillSurface(backBuffer, 0);
        benchmark::ClobberMemory();
    }
}

void BM_Frame(benchmark::State& state) {
    if (!StartInMemory()) {
        state.SkipWithError("cannot start");
        return;
    }
    for (int i = 0; i < 100; ++i) {
        AppFrame();  // past the first counter window and every first-use cost
    }
    // Counted outside the timed loop, over frames that change the counter
    // text as well.
    constexpr int CountedFrames = 1000;
    uint64_t before = AllocationCount();
    for (int i = 0; i < CountedFrames; ++i) {
        AppFrame();
    }
    double perFrame = static_cast<double>(AllocationCount() - before) / CountedFrames;
    for (auto _ : state) {
        AppFrame();
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] = perFrame;
}

// Runs first and then second in every iteration, each after its own
// preparation and timed alone: both medians come from the same moments of
// a machine whose speed drifts, so their ratio holds better than that of
// two runs one after the other.
// The means of each, when asked for, take in the rare slow frames (those
// with collisions) that the medians leave out.
template <typename PrepareFirst, typename First, typename PrepareSecond, typename Second>
std::pair<double, double> MediansInTurn(benchmark::State& state, PrepareFirst prepareFirst,
                                        First first, PrepareSecond prepareSecond, Second second,
                                        std::pair<double, double>* means = nullptr) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> firsts;
    std::vector<double> seconds;
    firsts.reserve(static_cast<size_t>(state.max_iterations));
    seconds.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        prepareFirst();
        Clock::time_point start = Clock::now();
        first();
        benchmark::ClobberMemory();
        Clock::time_point middle = Clock::now();
        prepareSecond();
        Clock::time_point again = Clock::now();
        second();
        benchmark::ClobberMemory();
        Clock::time_point done = Clock::now();
        firsts.push_back(std::chrono::duration<double, std::nano>(middle - start).count());
        seconds.push_back(std::chrono::duration<double, std::nano>(done - again).count());
    }
    if (means != nullptr && !firsts.empty()) {
        double sumFirst = 0;
        double sumSecond = 0;
        for (size_t k = 0; k < firsts.size(); ++k) {
            sumFirst += firsts[k];
            sumSecond += seconds[k];
        }
        *means = {sumFirst / static_cast<double>(firsts.size()),
                  sumSecond / static_cast<double>(seconds.size())};
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(firsts), median(seconds)};
}

// Clears and frames in turn, each timed on its own.
void BM_FrameAgainstClear(benchmark::State& state) {
    if (!StartInMemory()) {
        state.SkipWithError("cannot start");
        return;
    }
    auto nothing = [] {};
    auto [clear, frame] = MediansInTurn(
        state, nothing, [] { FillSurface(backBuffer, 0); }, nothing, [] { AppFrame(); });
    state.counters["clear_ns"] = clear;
    state.counters["frame_ns"] = frame;
    state.counters["frame_per_clear"] = frame / clear;
}

// Frames with every overlay and frames with none, in turn, each timed on
// its own, as above; the allocations counted over frames with every one.
void BM_OverlaysAgainstFrame(benchmark::State& state) {
    if (!StartInMemory()) {
        state.SkipWithError("cannot start");
        return;
    }
    constexpr unsigned Every = OverlayCircles | OverlayCollisions | OverlayIds | OverlayHud;
    const unsigned before = exploration.overlays.Shown();
    exploration.overlays.Show(Every);
    for (int i = 0; i < 100; ++i) {
        AppFrame();
    }
    constexpr int CountedFrames = 1000;
    uint64_t allocations = AllocationCount();
    for (int i = 0; i < CountedFrames; ++i) {
        AppFrame();
    }
    double perFrame = static_cast<double>(AllocationCount() - allocations) / CountedFrames;
    auto [frame, overlays] = MediansInTurn(
        state, [] { exploration.overlays.Show(0); }, [] { AppFrame(); },
        [] { exploration.overlays.Show(Every); }, [] { AppFrame(); });
    exploration.overlays.Show(before);
    state.counters["frame_ns"] = frame;
    state.counters["overlays_ns"] = overlays;
    state.counters["overlays_per_frame"] = overlays / frame;
    state.counters["allocs_per_frame"] = perFrame;
}

// Frames without the event log and with it, to a file, in turn: the scene
// goes on from one to the next, so both medians come from the same part of
// its run.
void BM_FrameWithEventLog(benchmark::State& state) {
    if (!StartInMemory()) {
        state.SkipWithError("cannot start");
        return;
    }
    SceneObserver* watching = world->observer;  // the overlays' record
    char path[] = "/tmp/polyhit-bench-events-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("cannot make the event log's file");
        return;
    }
    close(fd);
    std::string error;
    if (!exploration.events.Open(path, error)) {
        unlink(path);
        state.SkipWithError(error.c_str());
        return;
    }
    // The log's own allocations, apart from the scene's (which may make a
    // rare one as its caches grow): over lines enough to write its buffer
    // out many times, as long as the longest of them.
    CollisionFinding found;
    found.first = 3;
    found.second = 5;
    found.described = true;
    found.crossings = CollisionFinding::MaxCrossings;
    found.more = true;
    for (EdgeCrossing& crossing : found.crossing) {
        crossing = EdgeCrossing{{nullptr, nullptr}, {3, 5}, {99999, 100000}, 1.0 / 3, -2e-300};
    }
    constexpr long CountedLines = 100000;
    uint64_t before = AllocationCount();
    for (long k = 1; k <= CountedLines; ++k) {
        exploration.events.BeginUpdate(k);
        exploration.events.CollisionFound(found);
        exploration.events.Reversed(5, 'x');
        exploration.events.VelocityAfterCollisions(5, Vec2(0.1, -1), Vec2(-0.1, 1));
    }
    double perLine = static_cast<double>(AllocationCount() - before) / (3 * CountedLines);
    // And the whole frame with it, the scene's collisions explained, past
    // the first frames' first-use costs.
    world->observer = &exploration.events;
    for (int i = 0; i < 100; ++i) {
        AppFrame();
    }
    constexpr int CountedFrames = 1000;
    before = AllocationCount();
    for (int i = 0; i < CountedFrames; ++i) {
        AppFrame();
    }
    double perFrame = static_cast<double>(AllocationCount() - before) / CountedFrames;
    std::pair<double, double> means{1, 1};
    auto [without, with] = MediansInTurn(
        state, [] { world->observer = nullptr; }, [] { AppFrame(); },
        [] { world->observer = &exploration.events; }, [] { AppFrame(); }, &means);
    world->observer = watching;
    bool written = exploration.events.Close();
    unlink(path);
    if (!written) {
        state.SkipWithError(exploration.events.Error().c_str());
        return;
    }
    state.counters["plain_ns"] = without;
    state.counters["logged_ns"] = with;
    state.counters["logged_per_plain"] = with / without;
    state.counters["logged_per_plain_mean"] = means.second / means.first;
    state.counters["allocs_per_event"] = perLine;
    state.counters["allocs_per_logged_frame"] = perFrame;
}

}  // namespace

BENCHMARK(BM_ClearPage)->Name(std::string(ProgramName) + "/clear_page")->MinTime(0.3);
BENCHMARK(BM_Frame)->Name(std::string(ProgramName) + "/frame")->MinTime(0.3);
BENCHMARK(BM_FrameAgainstClear)
    ->Name(std::string(ProgramName) + "/frame_against_clear")
    ->Iterations(30000);
BENCHMARK(BM_OverlaysAgainstFrame)
    ->Name(std::string(ProgramName) + "/overlays_against_frame")
    ->Iterations(20000);
BENCHMARK(BM_FrameWithEventLog)
    ->Name(std::string(ProgramName) + "/frame_with_event_log")
    ->Iterations(30000);

// POLYHIT_ACCEL and POLYHIT_CPU as the programs read them, so that the
// faster ways can be measured against the plain ones.
int main(int argc, char** argv) {
    std::string error;
    if (!ApplySpeedSettings(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

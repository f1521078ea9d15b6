// The mouse carrying a polygon, on eight polygons of N vertices (regular,
// apart from each other): the press, which walks every edge once, and a
// frame with a polygon held (its Update and the Shift back under the
// pointer) against a frame with none. Targets: the press grows about
// linearly in N and takes under 5 ms at N = 100000; a held frame (N = 1000,
// 10000) costs no more than a frame plus one Shift of the polygon held, and
// the grab's part of it allocates nothing ("allocations" per frame is 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "accel/acceleration.h"
#include "app/pointer_grab.h"
#include "bench/allocation_counter.h"
#include "bench/polygon_folder.h"
#include "scene/world.h"

namespace {

// Eight regular polygons of `vertices` corners and radius 40 on a 4 x 2
// grid, written once per size.
std::string RegularFolder(int vertices) {
    return WritePolygonFolder("polyhit-grab-" + std::to_string(vertices), [vertices](int k) {
        auto [cx, cy] = GridCentre(k);
        std::vector<Point> points;
        for (int i = 0; i < vertices; ++i) {
            double angle = 2 * M_PI * i / vertices;
            points.push_back({cx + 40 * std::cos(angle), cy + 40 * std::sin(angle)});
        }
        return points;
    });
}

void BM_Press(benchmark::State& state) {
    World world(RegularFolder(static_cast<int>(state.range(0))).c_str());
    Accelerate(world);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlaceUnder(world, 90, 130));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Press)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);

// One frame as the frame step runs it: with the button held on polygon 1
// and the pointer moving a pixel a frame (held), or with no button (free).
void Frames(benchmark::State& state, bool held) {
    World world(RegularFolder(static_cast<int>(state.range(0))).c_str());
    Accelerate(world);
    PointerGrab grab;
    PagePointer pointer;
    pointer.x = 90;
    pointer.y = 130;
    pointer.held = held;
    pointer.pressed = held;
    int step = 1;
    uint64_t allocations = 0;  // by the grab's two calls, Shift included
    auto frame = [&] {
        uint64_t before = AllocationCount();
        grab.BeforeUpdate(world, pointer);
        pointer.pressed = false;
        allocations += AllocationCount() - before;
        world.Update();
        before = AllocationCount();
        grab.AfterUpdate(world);
        allocations += AllocationCount() - before;
        pointer.x += step;
        step = pointer.x > 110 || pointer.x < 80 ? -step : step;
    };
    // The acceleration's caches grow to their size in the first frames.
    for (int i = 0; i < 4; ++i) {
        frame();
    }
    allocations = 0;
    for (auto _ : state) {
        frame();
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
void BM_FrameHeld(benchmark::State& state) {
    Frames(state, true);
}
void BM_FrameFree(benchmark::State& state) {
    Frames(state, false);
}
BENCHMARK(BM_FrameHeld)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FrameFree)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();

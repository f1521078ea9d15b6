// World::Update with the crossing test on eight star polygons of N vertices
// spread over the screen, some pairs touching: the search against testing
// every pair. Targets: the search grows no faster than about N log N, and
// at N = 1024 it is at least 50 times faster than every pair.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "accel/acceleration.h"
#include "bench/polygon_folder.h"
#include "scene/world.h"

namespace {

// A five-pointed star outline through N vertices spread evenly along its
// ten sides, centred at (cx, cy) and turned by `turn` radians.
std::vector<Point> Star(int vertices, double cx, double cy, double turn) {
    std::vector<Point> points;
    for (int i = 0; i < vertices; ++i) {
        double along = 10.0 * i / vertices;  // which side, and how far along it
        int side = static_cast<int>(along);
        double t = along - side;
        auto corner = [&](int k) {
            double angle = turn + M_PI * k / 5;
            double radius = (k % 2 == 0) ? 80 : 34;
            return std::pair<double, double>(cx + radius * std::cos(angle),
                                             cy + radius * std::sin(angle));
        };
        auto [x0, y0] = corner(side);
        auto [x1, y1] = corner(side + 1);
        points.push_back({x0 + t * (x1 - x0), y0 + t * (y1 - y0)});
    }
    return points;
}

// Eight stars on a 4 x 2 grid; neighbours in each row overlap a little.
std::string StarFolder(int vertices) {
    return WritePolygonFolder("polyhit-stars-" + std::to_string(vertices), [vertices](int k) {
        Point centre = GridCentre(k);
        return Star(vertices, centre.first, centre.second, 0.1 * k);
    });
}

// With the acceleration layer, or the plain way.
std::unique_ptr<World> Stars(int vertices, bool accelerated) {
    std::string refusal;
    auto world = std::make_unique<World>(StarFolder(vertices).c_str(), &refusal);
    Accelerate(*world, accelerated);
    if (!refusal.empty()) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return nullptr;
    }
    return world;
}

void BM_Search(benchmark::State& state) {
    auto world = Stars(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        world->Update();
    }
    state.SetComplexityN(state.range(0));
}

void BM_EveryPair(benchmark::State& state) {
    auto world = Stars(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        world->Update();
    }
}

}  // namespace

BENCHMARK(BM_Search)
    ->Name("collision/search")
    ->RangeMultiplier(4)
    ->Range(16, 4096)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_EveryPair)
    ->Name("collision/every_pair")
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2);

BENCHMARK_MAIN();

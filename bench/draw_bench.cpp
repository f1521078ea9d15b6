// Drawing costs what is visible: a polygon far off the screen against one
// of the same vertex count on it, and circles of radius 1e8 against one of
// radius 300 in the middle of the screen. Targets: the far polygon costs no
// more than the near one; a circle of radius 1e8 no more than the one of
// radius 300 (centred on the screen, where none of it shows, and as an arc
// across the whole screen, where 640 columns show against 600). For
// comparison, not a target: a polygon cut by the borders costs about what
// one on the screen does for each pixel it shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "display/drawing_target.h"
#include "display/raster.h"
#include "geometry/circle.h"
#include "scene/polygon.h"

namespace {

constexpr int Vertices = 64;

std::unique_ptr<Polygon> Ring(double cx, double cy, double radius) {
    std::ostringstream text;
    text.precision(9);
    text << Vertices;
    for (int i = 0; i < Vertices; ++i) {
        double angle = 2 * M_PI * i / Vertices;
        text << " " << cx + radius * std::cos(angle) << " " << cy + radius * std::sin(angle);
    }
    std::istringstream in(text.str());
    PolygonInput input(in);
    return std::make_unique<Polygon>(input, 1, 1);
}

std::vector<unsigned char>& Page() {
    static std::vector<unsigned char> page(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    lockedPixels = page.data();
    lockedPitch = ScreenWidth;
    return page;
}

void DrawPolygon(benchmark::State& state, double cx, double cy, double radius) {
    auto polygon = Ring(cx, cy, radius);
    auto& page = Page();
    std::fill(page.begin(), page.end(), 0);
    polygon->DrawEdges(page.data());
    state.counters["pixels"] =
        static_cast<double>(page.size() - std::count(page.begin(), page.end(), 0));
    for (auto _ : state) {
        polygon->DrawEdges(page.data());
        benchmark::ClobberMemory();
    }
}

void DrawCircle(benchmark::State& state, double cx, double cy, double radius) {
    Circle circle(Vec2(cx, cy), radius);
    circle.colour = 61;
    auto& page = Page();
    for (auto _ : state) {
        circle.Draw(page.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK_CAPTURE(DrawPolygon, on_screen, 320, 240, 200)->Name("draw/polygon_on_screen");
BENCHMARK_CAPTURE(DrawPolygon, far_off, 1e9, -1e9, 2e8)->Name("draw/polygon_far_off");
BENCHMARK_CAPTURE(DrawPolygon, across_the_border, 320, 240, 360)
    ->Name("draw/polygon_across_the_border");
BENCHMARK_CAPTURE(DrawCircle, radius_300, 320, 240, 300)->Name("draw/circle_radius_300");
BENCHMARK_CAPTURE(DrawCircle, radius_1e8_centred, 320, 240, 1e8)
    ->Name("draw/circle_radius_1e8_centred");
BENCHMARK_CAPTURE(DrawCircle, radius_1e8_arc, 320, 1e8 + 200, 1e8)
    ->Name("draw/circle_radius_1e8_arc");

BENCHMARK_MAIN();

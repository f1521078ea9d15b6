// Drawing costs what is visible: a polygon far off the screen against one
// of the same vertex count on it, and circles of radius 1e8 against one of
// radius 300 in the middle of the screen. Targets: the far polygon costs no
// more than the near one; a circle of radius 1e8 no more than the one of
// radius 300 (centred on the screen, where none of it shows, and as an arc
// across the whole screen, where 640 columns show against 600). For
// comparison, not a target: a polygon cut by the borders costs about what
// one on the screen does for each pixel it shows.
//
// Also for comparison: the default scene's share of drawing, eight circles
// of radius 40 to 80 and fifty edges of 30 to 120 pixels, all on the
// screen; and a ring of 100000 vertices, whose edges are shorter than a
// pixel, so that nearly every line is a single pixel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "display/drawing_target.h"
#include "display/raster.h"
#include "geometry/circle.h"
#include "scene/polygon.h"

namespace {

constexpr int Vertices = 64;

std::unique_ptr<Polygon> Ring(double cx, double cy, double radius, int vertices = Vertices) {
    std::ostringstream text;
    text.precision(9);
    text << vertices;
    for (int i = 0; i < vertices; ++i) {
        double angle = 2 * M_PI * i / vertices;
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

void DrawPolygon(benchmark::State& state, double cx, double cy, double radius,
                 int vertices = Vertices) {
    auto polygon = Ring(cx, cy, radius, vertices);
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

// Where the default scene's bounding circles lie: fractional centres, as
// after some frames of motion.
void DrawDefaultCircles(benchmark::State& state) {
    const double circles[][3] = {
        {98.25, 96.5, 47.75},   {262.5, 160.125, 41.5},   {412.75, 104.25, 63.25},
        {566.5, 118.75, 56.5},  {96.125, 356.5, 52.25},   {238.375, 338.625, 79.5},
        {431.5, 396.25, 68.75}, {548.625, 318.5, 44.125},
    };
    std::vector<std::unique_ptr<Circle>> shapes;
    for (const auto& c : circles) {
        shapes.push_back(std::make_unique<Circle>(Vec2(c[0], c[1]), c[2]));
        shapes.back()->colour = 61;
    }
    auto& page = Page();
    for (auto _ : state) {
        for (const auto& circle : shapes) {
            circle->Draw(page.data());
        }
        benchmark::ClobberMemory();
    }
}

// Fifty lines of 30 to 120 pixels in every direction, on the screen.
void DrawDefaultEdges(benchmark::State& state) {
    struct Line {
        int32_t x0, y0, x1, y1;
    };
    std::mt19937 random(97);
    std::uniform_real_distribution<double> length(30, 120);
    std::uniform_real_distribution<double> angle(0, 2 * M_PI);
    std::uniform_int_distribution<int32_t> x(120, ScreenWidth - 121);
    std::uniform_int_distribution<int32_t> y(120, ScreenHeight - 121);
    std::vector<Line> lines;
    for (int i = 0; i < 50; ++i) {
        double l = length(random);
        double a = angle(random);
        int32_t x0 = x(random);
        int32_t y0 = y(random);
        lines.push_back({x0, y0, x0 + static_cast<int32_t>(l * std::cos(a)),
                         y0 + static_cast<int32_t>(l * std::sin(a))});
    }
    auto& page = Page();
    for (auto _ : state) {
        for (const Line& line : lines) {
            RasterLine(line.x0, line.y0, line.x1, line.y1, 12, page.data(), ScreenWidth);
        }
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(DrawDefaultCircles)->Name("draw/default_circles");
BENCHMARK(DrawDefaultEdges)->Name("draw/default_edges");
BENCHMARK_CAPTURE(DrawPolygon, tiny_edges, 320, 240, 200, 100000)->Name("draw/polygon_tiny_edges");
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

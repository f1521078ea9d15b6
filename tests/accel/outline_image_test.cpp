// Outlines are stamped from an image of their last drawing while
// their moves keep it exact. Every frame must show exactly what drawing
// every edge in order shows: where an outline leaves the screen and comes
// back, where outlines overlap one another and the circles, and, for the
// image alone, where a move rounds a coordinate onto another whole number.
#include "accel/outline_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "display/drawing_target.h"
#include "display/raster.h"
#include "scene/edge.h"
#include "scene/polygon.h"
#include "scene/world.h"
#include "tests/support/accel_twin.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr bool PairsAsked = CollisionTest == CollisionTestKind::EdgeCrossing;

enum class Coordinates {
    Decimal,  // nine significant digits, as traced files have
    Whole,    // whole numbers: every move is exact
    Halves,   // binary fractions: exact, and far from whole numbers
};

std::string Outline(std::mt19937& random, Coordinates kind, int n, double cx, double cy, double r) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::ostringstream out;
    out.precision(17);
    out << n << "\n";
    for (int i = 0; i < n; ++i) {
        double a = 6.283185307179586 * i / n;
        double d = r * (0.6 + 0.4 * unit(random));
        double x = cx + d * std::cos(a);
        double y = cy + d * std::sin(a);
        switch (kind) {
            case Coordinates::Decimal:
                out.precision(9);
                break;
            case Coordinates::Whole:
                x = std::floor(x);
                y = std::floor(y);
                break;
            case Coordinates::Halves:
                x = std::floor(x) + 0.5;
                y = std::floor(y) + 0.25;
                break;
        }
        out << x << " " << y << "\n";
        out.precision(17);
    }
    return out.str();
}

TEST(OutlineImage, FramesMatchTheWorldWithoutTheLayer) {
    struct Scene {
        const char* name;
        Coordinates kinds[2];  // alternating over the eight polygons
        double radius;
        bool spread;  // centres over and beyond the screen, else in its middle
    };
    const Scene scenes[] = {
        {"decimal and whole, overlapping", {Coordinates::Decimal, Coordinates::Whole}, 60, false},
        {"whole, spread", {Coordinates::Whole, Coordinates::Decimal}, 50, true},
        {"halves and decimal, across the borders",
         {Coordinates::Halves, Coordinates::Decimal},
         90,
         true},
        {"larger than the screen", {Coordinates::Decimal, Coordinates::Whole}, 400, true},
    };
    std::mt19937 random(1224);
    for (const Scene& scene : scenes) {
        ScratchDir folder;
        for (int k = 0; k < 8; ++k) {
            double cx = scene.spread ? -60.0 + 760.0 * (random() % 1000) / 1000.0 : 280 + 10 * k;
            double cy = scene.spread ? -60.0 + 600.0 * (random() % 1000) / 1000.0 : 220 + 5 * k;
            // Small outlines, as the default polygons are, among large ones;
            // fewer and smaller large ones, over fewer frames, where the
            // plain World asks every edge pair.
            bool large =
                k % 2 == 1 && (CollisionTest != CollisionTestKind::EdgeCrossing || k % 4 == 1);
            int n = large ? 256 + static_cast<int>(random() % (PairsAsked ? 50 : 400))
                          : 3 + static_cast<int>(random() % 10);
            folder.Write("poly" + std::to_string(k + 1) + ".txt",
                         Outline(random, scene.kinds[k % 2], n, cx, cy, scene.radius));
        }
        // Now and then two moves before a drawing, as a skipped frame has.
        EXPECT_EQ(AccelerationDifference(folder.str(), PairsAsked ? 120 : 200, ScreenWidth, 9), "")
            << scene.name;
    }
}

// Edges in memory, not read from a file (which gives single-precision
// coordinates, far from any rounding): their ends lie a few ulps below or
// above whole numbers just under 512 and 256, and steps of +1 carry them
// into the next binade, where the sum rounds, sometimes onto the whole
// number. Wherever the image says it holds, its stamp must be the edges'
// drawing; and the test must meet frames where the drawing moved apart
// from the first one shifted, and frames where the image held.
TEST(OutlineImage, HoldsOnlyWhileEveryTruncationMovesWithTheEdges) {
    std::mt19937 random(512);
    std::vector<unsigned char> first(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    std::vector<unsigned char> literal(first.size());
    std::vector<unsigned char> stamped(first.size());
    lockedPitch = ScreenWidth;
    int held = 0;
    int apart = 0;
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<std::unique_ptr<Edge>> edges;
        // Every other trial, ends well inside their pixels, where the
        // image holds.
        auto nearlyWhole = [&](double whole) {
            if (trial % 2 == 1) {
                return whole + static_cast<double>(random() % 1000 + 1) / 1024;
            }
            double ulps = static_cast<double>(random() % 3 + 1);
            return whole + (random() % 2 == 0 ? -1 : 1) * std::ldexp(ulps, -44);
        };
        std::vector<Vec2> points;
        for (int i = 0; i < 300; ++i) {
            // Now and then an end just left of the screen's first column,
            // which truncates onto it but does not move with the steps.
            double left =
                trial % 4 == 3 && i % 50 == 0 ? -1 : 500 + static_cast<double>(random() % 12);
            points.emplace_back(nearlyWhole(left),
                                nearlyWhole(246 + static_cast<double>(random() % 10)));
        }
        for (size_t i = 0; i < points.size(); ++i) {
            edges.push_back(std::make_unique<Edge>(points[(i + 1) % points.size()], points[i]));
        }
        OutlineImage image;
        std::memset(first.data(), 0, first.size());
        image.Begin();
        for (const auto& edge : edges) {
            image.Take(*edge, first.data());
        }
        image.Finish(first.data());
        int shiftX = 0;
        int shiftY = 0;
        for (int step = 0; step < 16; ++step) {
            Vec2 d(1, random() % 2 == 0 ? 1 : 0);
            for (const auto& edge : edges) {
                edge->Translate(d);
            }
            image.NoteStep(d);
            shiftX += 1;
            shiftY += static_cast<int>(d.y);
            std::memset(literal.data(), 0, literal.size());
            for (const auto& edge : edges) {
                edge->Draw(literal.data());
            }
            bool shifted = true;
            for (int y = 0; y < ScreenHeight && shifted; ++y) {
                for (int x = 0; x < ScreenWidth; ++x) {
                    int fromX = x - shiftX;
                    int fromY = y - shiftY;
                    unsigned char was =
                        fromX >= 0 && fromY >= 0
                            ? first[static_cast<size_t>(fromY) * ScreenWidth + fromX]
                            : 0;
                    if (was != literal[static_cast<size_t>(y) * ScreenWidth + x]) {
                        shifted = false;
                        break;
                    }
                }
            }
            apart += shifted ? 0 : 1;
            if (image.Holds()) {
                ++held;
                std::memset(stamped.data(), 0, stamped.size());
                image.Stamp(stamped.data());
                ASSERT_EQ(std::memcmp(stamped.data(), literal.data(), stamped.size()), 0)
                    << "trial " << trial << ", step " << step;
            }
        }
    }
    EXPECT_GT(held, 0) << "the image must hold for some steps";
    EXPECT_GT(apart, 0) << "some steps must round an end onto another pixel";
}

}  // namespace

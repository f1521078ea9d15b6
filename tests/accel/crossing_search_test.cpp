// The crossing search must decide every polygon pair exactly as counting
// every edge pair does, rounding noise included.
#include "accel/crossing_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "scene/world.h"
#include "tests/support/accel_twin.h"
#include "tests/support/literal_crossing.h"
#include "tests/support/polygon_text.h"
#include "tests/support/scratch_dir.h"

namespace {

// A polygon of two vertices whose edges both run from (x0, y0) to (x1, y1),
// placed there directly: moved polygons hold doubles no file could give.
std::unique_ptr<Polygon> Segment(double x0, double y0, double x1, double y1) {
    auto polygon = PolygonFromText("2 0 0 1 1");
    Visit<Edge>(polygon->edges, [&](Edge* edge) {
        edge->start = Vec2(x0, y0);
        edge->end = Vec2(x1, y1);
    });
    return polygon;
}

// Nearly collinear segments whose boxes are far apart, where rounding makes
// the orientation test report a crossing: a search that skipped pairs by
// their boxes alone would answer otherwise. The last case's coordinates are
// multiples of 2^-45 below 256, so that whole-pixel moves keep them exact,
// but of both signs, so that some of their differences are not.
TEST(CrossingSearch, AgreesWhereRoundingMakesDistantSegmentsCross) {
    struct Case {
        double a[4];
        double b[4];
    };
    const Case cases[] = {
        {{-21.508469696117302, 345.38882052228269, -49.939054004930668, 374.39191579098713},
         {19.624838099058476, 303.42720511043899, -21.456905512007459, 345.3362179824282}},
        {{385.40442986182694, 2.9720689162704614, 354.91679968292908, -8.9238521536649884},
         {351.1719758871709, -10.385039134540582, 311.03517373139636, -26.045955632248166}},
        {{106.3620128959393, 144.11798104954502, 41.458955222000085, 103.10334756605036},
         {31.83971159734768, 97.02459310065052, 27.477695278881313, 94.268074271449692}},
        {{-209.43788992976238, -231.15893419951561, -141.4393118821103, -143.3318634440821},
         {-116.83935495747002, -111.55852024436206, 155.3486990392459, 240}},
    };
    for (const Case& c : cases) {
        auto a = Segment(c.a[0], c.a[1], c.a[2], c.a[3]);
        auto b = Segment(c.b[0], c.b[1], c.b[2], c.b[3]);
        ASSERT_NE(CountCrossingEdgePairs(*a, *b), 0) << "the case no longer shows the rounding";
        EXPECT_TRUE(SearchOnce(*a, *b));
        // Asked the other way round, of polygons the search has not seen,
        // so that no kept answer stands in for the search.
        auto freshA = Segment(c.a[0], c.a[1], c.a[2], c.a[3]);
        auto freshB = Segment(c.b[0], c.b[1], c.b[2], c.b[3]);
        EXPECT_EQ(SearchOnce(*freshB, *freshA), CountCrossingEdgePairs(*b, *a) != 0);
    }
}

// The same cases as one edge each of two large outlines far from them, so
// that the search must find the pair deep down in both trees, past nodes
// whose boxes are far apart and whose edges are nearly parallel.
TEST(CrossingSearch, FindsRoundingCrossingsDeepInLargeOutlines) {
    const double cases[][8] = {
        {-21.508469696117302, 345.38882052228269, -49.939054004930668, 374.39191579098713,
         19.624838099058476, 303.42720511043899, -21.456905512007459, 345.3362179824282},
        {385.40442986182694, 2.9720689162704614, 354.91679968292908, -8.9238521536649884,
         351.1719758871709, -10.385039134540582, 311.03517373139636, -26.045955632248166},
    };
    auto ring = [](double cx, double cy) {
        std::ostringstream out;
        out.precision(9);
        out << 3000;
        for (int i = 0; i < 3000; ++i) {
            out << " " << cx + 40 * std::cos(i * 0.0020943951) << " "
                << cy + 40 * std::sin(i * 0.0020943951);
        }
        return out.str();
    };
    for (const auto& c : cases) {
        for (int at : {0, 1777, 2999}) {
            auto a = PolygonFromText(ring(600, 60));
            auto b = PolygonFromText(ring(60, 420));
            auto place = [at](Polygon& polygon, const double* ends) {
                int i = 0;
                Visit<Edge>(polygon.edges, [&](Edge* edge) {
                    if (i++ == at) {
                        edge->start = Vec2(ends[0], ends[1]);
                        edge->end = Vec2(ends[2], ends[3]);
                    }
                });
            };
            place(*a, c);
            place(*b, c + 4);
            ASSERT_NE(CountCrossingEdgePairs(*a, *b), 0);
            EXPECT_TRUE(SearchOnce(*a, *b)) << "edge " << at;
            auto freshA = PolygonFromText(ring(600, 60));
            auto freshB = PolygonFromText(ring(60, 420));
            place(*freshA, c);
            place(*freshB, c + 4);
            EXPECT_TRUE(SearchOnce(*freshB, *freshA)) << "edge " << at;
        }
    }
}

// Random polygons, from a few vertices to a few hundred, placed to touch,
// overlap, nest or miss, some with nearly collinear edges.
std::string RandomPolygon(std::mt19937& random, bool collinear) {
    std::uniform_int_distribution<int> count(1, random() % 8 == 0 ? 300 : 24);
    std::uniform_real_distribution<float> centre(-50.0f, 690.0f);
    std::uniform_real_distribution<float> radius(1.0f, 150.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int n = count(random);
    float cx = centre(random);
    float cy = centre(random) * 0.75f;
    float r = radius(random);
    std::ostringstream out;
    out.precision(9);
    out << n;
    float lineAngle = unit(random) * 6.2831853f;
    for (int i = 0; i < n; ++i) {
        float x = 0;
        float y = 0;
        if (collinear) {
            // Points along one line through the plane.
            float t = (unit(random) - 0.5f) * 4 * r;
            x = cx + t * std::cos(lineAngle);
            y = cy + t * std::sin(lineAngle);
        } else {
            float angle = unit(random) * 6.2831853f;
            float distance = r * (0.2f + 0.8f * unit(random));
            x = cx + distance * std::cos(angle);
            y = cy + distance * std::sin(angle);
        }
        out << " " << x << " " << y;
    }
    return out.str();
}

TEST(CrossingSearch, AgreesWithCountingEveryPairOnRandomPolygons) {
    std::mt19937 random(20261222);
    int collisions = 0;
    for (int trial = 0; trial < 5000; ++trial) {
        bool collinear = trial % 3 == 0;
        auto a = PolygonFromText(RandomPolygon(random, collinear));
        auto b = PolygonFromText(RandomPolygon(random, collinear));
        bool expected = CountCrossingEdgePairs(*a, *b) != 0;
        collisions += expected ? 1 : 0;
        ASSERT_EQ(SearchOnce(*a, *b), expected) << "trial " << trial;
    }
    // The scenes must exercise both answers.
    EXPECT_GT(collisions, 250);
    EXPECT_LT(collisions, 4750);
}

// Two saw-toothed outlines whose teeth all run in one of two directions,
// moved into each other a pixel a frame: every tooth of the one is exactly
// parallel to half the teeth of the other. With few teeth the search lists
// those pairs and tests them directly; with many, more than it lists, it
// searches the pair whole. Either way each frame must agree with counting
// every pair, asked once a frame.
TEST(CrossingSearch, ManyExactlyParallelTeethAgreeWithCountingEveryPair) {
    auto saw = [](int teeth, double x0, double y0) {
        std::ostringstream out;
        out << 2 * teeth + 2;
        for (int i = 0; i <= 2 * teeth; ++i) {
            out << " " << x0 + 0.25 * i << " " << y0 + (i % 2 == 0 ? 0 : 6);
        }
        out << " " << x0 + 0.5 * teeth << " " << y0 + 40;
        return out.str();
    };
    for (int teeth : {20, 150}) {
        auto a = PolygonFromText(saw(teeth, 60, 100));
        auto b = PolygonFromText(saw(teeth, 60.125, 151));
        a->velocity->x = 0;
        a->velocity->y = 1;
        b->velocity->x = 0;
        b->velocity->y = -1;
        Searched searchedA(*a);
        Searched searchedB(*b);
        int crossings = 0;
        for (int frame = 0; frame < 30; ++frame) {
            bool expected = CountCrossingEdgePairs(*a, *b) != 0;
            crossings += expected ? 1 : 0;
            ASSERT_EQ(frame % 2 == 0 ? SearchSays(searchedA, searchedB)
                                     : SearchSays(searchedB, searchedA),
                      expected)
                << teeth << " teeth, frame " << frame;
            searchedA.Move();
            searchedB.Move();
        }
        EXPECT_GT(crossings, 0) << "the outlines must come to cross";
        EXPECT_LT(crossings, 30) << "and be apart at first";
    }
}

// Whole scenes run frame by frame with the layer and without stay
// identical: every velocity, end point, centre and pixel.
TEST(CrossingSearch, WorldsRunAlikeWithAndWithoutTheLayer) {
    std::mt19937 random(7);
    for (int scene = 0; scene < 40; ++scene) {
        ScratchDir folder;
        for (int k = 1; k <= 8; ++k) {
            folder.Write("poly" + std::to_string(k) + ".txt",
                         RandomPolygon(random, scene % 4 == 0 && k % 2 == 0));
        }
        ASSERT_EQ(AccelerationDifference(folder.str(), 60), "") << "scene " << scene;
    }
}

// Outlines of some hundreds of vertices that move into each other, touch,
// cross, nest and part over many frames. The search keeps each polygon's
// tree while its moves are exact, and builds it again after every move
// otherwise: here where one vertex lies at a coordinate too fine (1e-30)
// or too large (3e38) for a move to keep every other coordinate exact.
// On a coarse grid ("grid") the outlines share many exactly parallel and
// collinear edges, level and upright runs among them; on a fine one ("fine
// grid") few. Every frame must match counting every pair, bit for bit.
TEST(CrossingSearch, LargeOutlinesRunAlikeWithAndWithoutTheLayer) {
    struct Scene {
        const char* name;
        const char* firstVertex;  // in place of the outline's own, if given
        double grid;              // coordinates rounded to its multiples; 0: to float
    };
    const Scene scenes[] = {{"smooth", nullptr, 0},
                            {"fine", "1e-30 2e-30", 0},
                            {"far", "3e38 1e20", 0},
                            {"grid", nullptr, 0.25},
                            {"fine grid", nullptr, 1.0 / 4096}};
    for (const Scene& scene : scenes) {
        ScratchDir folder;
        for (int k = 0; k < 8; ++k) {
            double cx = 140 + 95 * (k % 4) + (k / 4) * 30;
            double cy = 150 + 130 * (k / 4);
            int n = 160 + 20 * k;
            std::ostringstream out;
            out.precision(scene.grid != 0 ? 17 : 9);
            out << n;
            for (int i = 0; i < n; ++i) {
                double t = 6.283185307179586 * i / n;
                // A ring, a star, a wavy ring and a square by turns.
                double r = k % 4 == 1 ? (i % 2 == 0 ? 60 : 25)
                                      : 55 + (k % 4 == 2 ? 8 * std::sin(9 * t) : 0);
                double x = cx + r * std::cos(t);
                double y = cy + r * std::sin(t);
                if (k % 4 == 3) {
                    x = cx + std::max(-50.0, std::min(50.0, 80 * std::cos(t)));
                    y = cy + std::max(-50.0, std::min(50.0, 80 * std::sin(t)));
                }
                if (i == 0 && scene.firstVertex != nullptr) {
                    out << " " << scene.firstVertex;
                } else if (scene.grid != 0) {
                    out << " " << std::round(x / scene.grid) * scene.grid << " "
                        << std::round(y / scene.grid) * scene.grid;
                } else {
                    out << " " << static_cast<float>(x) << " " << static_cast<float>(y);
                }
            }
            folder.Write("poly" + std::to_string(k + 1) + ".txt", out.str());
        }
        ASSERT_EQ(AccelerationDifference(folder.str(), 30), "") << scene.name;
    }
}

}  // namespace

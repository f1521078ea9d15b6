// A polygon's border bounce and motion, the collision test of the program
// and its response, and drawing the outline into the locked buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include "build_settings.h"
#include "display/drawing_target.h"
#include "display/raster.h"
#include "scene/edge.h"
#include "scene/polygon.h"
#include "tests/support/each_cpu_path.h"
#include "tests/support/point.h"

namespace {

// What the operations here may change or must leave: velocity, edge end
// points, circle, and the vertices as loaded.
struct State {
    Point velocity;
    std::vector<Point> edgeEnds;  // start, end of each edge, head to tail
    Point centre;
    double radius;
    std::vector<Point> vertices;

    // The same polygon moved by d: edges and centre, not the vertices.
    State MovedBy(Point d) const {
        State moved = *this;
        for (Point& p : moved.edgeEnds) {
            p = {p.x + d.x, p.y + d.y};
        }
        moved.centre = {centre.x + d.x, centre.y + d.y};
        return moved;
    }
    State WithVelocity(Point v) const {
        State changed = *this;
        changed.velocity = v;
        return changed;
    }
};

State Snapshot(Polygon& polygon) {
    State state;
    state.velocity = {polygon.velocity->x, polygon.velocity->y};
    Visit<Edge>(polygon.edges, [&](Edge* edge) {
        state.edgeEnds.push_back({edge->start.x, edge->start.y});
        state.edgeEnds.push_back({edge->end.x, edge->end.y});
    });
    state.centre = {polygon.boundingCircle->centre->x, polygon.boundingCircle->centre->y};
    state.radius = polygon.boundingCircle->radius;
    Visit<Vec2>(polygon.vertices, [&](Vec2* v) { state.vertices.push_back({v->x, v->y}); });
    return state;
}

void ExpectState(Polygon& polygon, const State& expected) {
    State actual = Snapshot(polygon);
    EXPECT_EQ(actual.velocity, expected.velocity);
    EXPECT_EQ(actual.edgeEnds, expected.edgeEnds);
    EXPECT_EQ(actual.centre, expected.centre);
    EXPECT_EQ(actual.radius, expected.radius);
    EXPECT_EQ(actual.vertices, expected.vertices);
}

std::unique_ptr<Polygon> Make(const char* text, int32_t vx, int32_t vy) {
    std::istringstream in(text);
    PolygonInput input(in);
    auto polygon = std::make_unique<Polygon>(input, vx, vy);
    polygon->ComputeBoundingCircle();
    return polygon;
}

const char* const Square = "4 100 100 200 100 200 200 100 200";

struct BounceCase {
    const char* name;
    double cx, cy, radius;
    Point velocity;
    Point bounced;
};

TEST(PolygonMove, BouncesOffTheBorderLinesThenMoves) {
    const double justOverTen = std::nextafter(10.0, 11.0);
    const std::vector<BounceCase> cases = {
        {"clear of every line", 320, 240, 100, {1, -1}, {1, -1}},
        {"top: distance equals radius", 320, 15, 10, {1, -1}, {1, -1}},
        {"top: a little closer", 320, 14.5, 10, {1, -1}, {1, 1}},
        {"top: radius one ulp above the distance", 320, 15, justOverTen, {1, -1}, {1, 1}},
        {"bottom: distance equals radius", 320, 465, 10, {1, -1}, {1, -1}},
        {"bottom: a little closer", 320, 465.5, 10, {1, -1}, {1, 1}},
        {"left: distance equals radius", 15, 240, 10, {1, -1}, {1, -1}},
        {"left: a little closer", 14.5, 240, 10, {1, -1}, {-1, -1}},
        {"right: distance equals radius", 625, 240, 10, {1, -1}, {1, -1}},
        {"right: a little closer", 625.5, 240, 10, {1, -1}, {-1, -1}},
        {"right: radius one ulp above the distance", 625, 240, justOverTen, {1, -1}, {-1, -1}},
        {"centre beyond the top line", 320, -3, 10, {1, -1}, {1, 1}},
        {"moving away from the line still flips", 320, 14.5, 10, {1, 1}, {1, -1}},
        {"left and right lines: x negated once", 320, -1000, 316, {1, -1}, {-1, -1}},
        {"top and bottom lines: y negated once", -1000, 240, 236, {1, -1}, {1, 1}},
        {"all four lines", 320, 240, 400, {1, -1}, {-1, 1}},
        {"near a corner", 10, 10, 8, {-1, -1}, {1, 1}},
        // 1e200 squared overflows: the distance is infinite, never below.
        {"a distance too large to square never reaches", 320, 1e200, 2e200, {1, -1}, {-1, -1}},
    };
    for (const BounceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Polygon> polygon = Make(Square, 0, 0);
        polygon->boundingCircle->centre->x = c.cx;
        polygon->boundingCircle->centre->y = c.cy;
        polygon->boundingCircle->radius = c.radius;
        polygon->velocity->x = c.velocity.x;
        polygon->velocity->y = c.velocity.y;
        const State before = Snapshot(*polygon);

        polygon->Move();
        ExpectState(*polygon, before.WithVelocity(c.bounced).MovedBy(c.bounced));
    }
}

TEST(PolygonMove, CircleStayingInReachFlipsOnEveryCall) {
    // Radius 300 reaches the top and bottom lines (235 away) but not the
    // left and right ones (315 away), however the centre swings by one.
    std::unique_ptr<Polygon> polygon = Make(Square, 1, 1);
    polygon->boundingCircle->centre->x = 320;
    polygon->boundingCircle->centre->y = 240;
    polygon->boundingCircle->radius = 300;
    const std::vector<Point> velocities = {{1, -1}, {1, 1}, {1, -1}, {1, 1}};
    const std::vector<Point> centres = {{321, 239}, {322, 240}, {323, 239}, {324, 240}};
    for (size_t i = 0; i < velocities.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "call " << i + 1);
        polygon->Move();
        EXPECT_EQ(Snapshot(*polygon).velocity, velocities[i]);
        EXPECT_EQ(Snapshot(*polygon).centre, centres[i]);
    }
}

TEST(PolygonMove, ManyStepsMoveEdgesAndCentreButNotTheVertices) {
    // Centre (65, 125), radius 25 * sqrt(2): it reaches the left line when
    // the centre is at x = 40, after 25 steps to the left, and turns there.
    std::unique_ptr<Polygon> polygon = Make("4 40 100 90 100 90 150 40 150", -1, 1);
    const State start = Snapshot(*polygon);
    ASSERT_EQ(start.centre, (Point{65, 125}));
    ASSERT_NEAR(start.radius, 35.355, 0.001);

    Point applied{0, 0};
    for (int i = 0; i < 40; ++i) {
        polygon->Move();
        applied.x += polygon->velocity->x;
        applied.y += polygon->velocity->y;
    }
    EXPECT_EQ(applied, (Point{-25 + 15, 40}));
    ExpectState(*polygon, start.WithVelocity({1, 1}).MovedBy(applied));
}

struct CollideCase {
    const char* name;
    const char* first;
    const char* second;
    bool edgesCross;
    bool circlesOverlap;
};

TEST(PolygonCollide, CollisionTestOfTheProgramAndTheResponse) {
    // All circles stay clear of the border lines, so Move only translates.
    const std::vector<CollideCase> cases = {
        {"far apart", Square, "4 400 300 500 300 500 400 400 400", false, false},
        {"outlines cross", Square, "4 150 150 250 150 250 250 150 250", true, true},
        {"one wholly inside the other", "4 100 100 300 100 300 300 100 300",
         "4 180 180 220 180 220 220 180 220", false, true},
        {"circles overlap, outlines apart", Square, "4 205 100 305 100 305 200 205 200", false,
         true},
    };
    for (const CollideCase& c : cases) {
        const bool collide =
            CollisionTest == CollisionTestKind::EdgeCrossing ? c.edgesCross : c.circlesOverlap;
        // Either polygon may be the one Collide runs on.
        for (bool swap : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (swap ? ", swapped" : ""));
            std::unique_ptr<Polygon> a = Make(swap ? c.second : c.first, 1, -1);
            std::unique_ptr<Polygon> b = Make(swap ? c.first : c.second, 1, 1);
            const State beforeA = Snapshot(*a);
            const State beforeB = Snapshot(*b);

            EXPECT_EQ(a->Collide(*b), collide);
            if (collide) {
                ExpectState(*a, beforeA.WithVelocity({-1, 1}).MovedBy({-1, 1}));
                ExpectState(*b, beforeB.WithVelocity({-1, -1}).MovedBy({-1, -1}));
            } else {
                ExpectState(*a, beforeA);
                ExpectState(*b, beforeB);
            }
        }
    }
}

TEST(PolygonCollide, ResponseMovesIncludeTheBorderBounce) {
    // a's circle (centre x 35) reaches the left line; the outlines cross
    // and the circles overlap, so both programs see the collision.
    std::unique_ptr<Polygon> a = Make("4 10 100 60 100 60 150 10 150", 1, -1);
    std::unique_ptr<Polygon> b = Make("4 40 110 90 110 90 160 40 160", 1, 1);
    const State beforeA = Snapshot(*a);
    const State beforeB = Snapshot(*b);

    EXPECT_TRUE(a->Collide(*b));
    // a: reversed to (-1, 1), then its Move turns x back.
    ExpectState(*a, beforeA.WithVelocity({1, 1}).MovedBy({1, 1}));
    ExpectState(*b, beforeB.WithVelocity({-1, -1}).MovedBy({-1, -1}));
}

TEST(EdgeTranslate, MovesBothEndPoints) {
    Edge edge(Vec2(1.5, 2), Vec2(3, -4));
    edge.Translate(Vec2(0.25, -1));
    EXPECT_EQ(edge.start.x, 1.75);
    EXPECT_EQ(edge.start.y, 1.0);
    EXPECT_EQ(edge.end.x, 3.25);
    EXPECT_EQ(edge.end.y, -5.0);
}

// A page of the screen's size with a pitch above its width and a guard row
// above and below; the drawing target's pitch is set to it.
class OutlineDraw : public ::testing::Test {
  protected:
    static constexpr int32_t Pitch = 1024;
    static constexpr unsigned char Background = 0x5A;

    void SetUp() override {
        savedPitch = lockedPitch;
        lockedPitch = Pitch;
    }
    void TearDown() override { lockedPitch = savedPitch; }

    struct Page {
        std::vector<unsigned char> memory =
            std::vector<unsigned char>(static_cast<size_t>(ScreenHeight + 2) * Pitch, Background);
        unsigned char* Origin() { return memory.data() + Pitch; }

        // (x, y) of every screen pixel in the given colour, row by row;
        // false if anything else changed anywhere.
        bool Only(unsigned char colour, std::vector<Point>& pixels) const {
            for (size_t i = 0; i < memory.size(); ++i) {
                if (memory[i] == Background) {
                    continue;
                }
                int64_t row = static_cast<int64_t>(i / Pitch) - 1;
                int64_t column = static_cast<int64_t>(i % Pitch);
                if (memory[i] != colour || row < 0 || row >= ScreenHeight ||
                    column >= ScreenWidth) {
                    return false;
                }
                pixels.push_back({static_cast<double>(column), static_cast<double>(row)});
            }
            return true;
        }
    };

    int32_t savedPitch = 0;
};

struct EdgeDrawCase {
    const char* name;
    Point start, end;
    bool drawn;
    int32_t x0, y0, x1, y1;
};

TEST_F(OutlineDraw, EdgeDrawIsOneRasterLineBetweenTruncatedEnds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const int32_t min = std::numeric_limits<int32_t>::min();
    const int32_t max = std::numeric_limits<int32_t>::max();
    const std::vector<EdgeDrawCase> cases = {
        {"fractions truncate toward zero", {10.9, 20.2}, {-0.7, 3.99}, true, 10, 20, 0, 3},
        {"small negatives become 0", {-0.99, 5.5}, {30.2, -0.4}, true, 0, 5, 30, 0},
        {"end points past the int range saturate",
         {-1e300, 7.5},
         {1e300, 7.5},
         true,
         min,
         7,
         max,
         7},
        {"just past the int range", {3e9, 100}, {100.5, 100}, true, max, 100, 100, 100},
        {"infinite end points", {inf, 50}, {-inf, 450}, true, max, 50, min, 450},
        {"NaN start draws nothing", {nan, 10}, {20, 10}, false, 0, 0, 0, 0},
        {"NaN end draws nothing", {10, 10}, {20, nan}, false, 0, 0, 0, 0},
        // At the screen's edges, where an edge stops being wholly on it.
        {"the screen's last column and row", {639.99, 479.99}, {0, 0}, true, 639, 479, 0, 0},
        {"one past the last column", {640, 10}, {600, 10}, true, 640, 10, 600, 10},
        {"one past the last row", {10, 470}, {10, 480}, true, 10, 470, 10, 480},
        {"a hair below zero still truncates to 0", {-1e-300, 9}, {5, -0.0}, true, 0, 9, 5, 0},
        // Both ends off one side: nothing; within 1 left of or above the
        // screen an end still truncates onto it.
        {"both ends at -1 or left of it", {-1, 10}, {-3e9, 300}, false, 0, 0, 0, 0},
        {"both ends above the screen", {10, -1}, {600, -7.5}, false, 0, 0, 0, 0},
        {"both ends past the last column", {640, 0}, {1e12, 479}, false, 0, 0, 0, 0},
        {"both ends past the last row", {0, 480}, {639, inf}, false, 0, 0, 0, 0},
        {"one end within 1 left of the screen", {-0.5, 10}, {-5, 200}, true, 0, 10, -5, 200},
        {"one end within 1 above the screen", {50, -0.99}, {60, -500}, true, 50, 0, 60, -500},
    };
    // Ends wholly on the screen are truncated by a vector path where the
    // processor has one: every path must draw the same line.
    ForEachCpuPath([&](CpuPath) {
        for (const EdgeDrawCase& c : cases) {
            SCOPED_TRACE(c.name);
            Edge edge(Vec2(c.start.x, c.start.y), Vec2(c.end.x, c.end.y));
            Page drawn;
            edge.Draw(drawn.Origin());

            Page expected;
            if (c.drawn) {
                RasterLine(c.x0, c.y0, c.x1, c.y1, 120, expected.Origin(), Pitch);
            }
            std::vector<Point> pixels;
            EXPECT_TRUE(drawn.Only(120, pixels));
            EXPECT_EQ(pixels.empty(), !c.drawn);
            EXPECT_TRUE(drawn.memory == expected.memory);
        }
    });
}

struct OutlineCase {
    const char* name;
    const char* polygon;
    std::vector<Point> pixels;
};

// Rows y0 and y1 from x0 to x1 and columns x0 and x1 between them, of the
// part on the screen.
std::vector<Point> BoxOutline(int x0, int y0, int x1, int y1) {
    std::vector<Point> pixels;
    for (int y = std::max(y0, 0); y <= std::min(y1, ScreenHeight - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, ScreenWidth - 1); ++x) {
            if (y == y0 || y == y1 || x == x0 || x == x1) {
                pixels.push_back({static_cast<double>(x), static_cast<double>(y)});
            }
        }
    }
    return pixels;
}

TEST_F(OutlineDraw, DrawEdgesDrawsTheWholeOutlineClipped) {
    const std::vector<OutlineCase> cases = {
        {"on the screen", Square, BoxOutline(100, 100, 200, 200)},
        {"across the top-left corner", "4 -50 -50 50 -50 50 50 -50 50",
         BoxOutline(-50, -50, 50, 50)},
        {"across the bottom-right corner", "4 600 450 700 450 700 550 600 550",
         BoxOutline(600, 450, 700, 550)},
        {"wholly off the screen", "4 700 100 800 100 800 200 700 200", {}},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Polygon> polygon = Make(c.polygon, 1, 1);
        Page page;
        polygon->DrawEdges(page.Origin());
        std::vector<Point> pixels;
        EXPECT_TRUE(page.Only(Edge::OutlineColour, pixels));
        EXPECT_EQ(pixels, c.pixels);
    }
}

}  // namespace

// The bounding circle a polygon gets at start, and its colour per program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "build_settings.h"
#include "scene/polygon.h"

namespace {

std::unique_ptr<Polygon> Load(const std::string& text) {
    std::istringstream in(text);
    PolygonInput input(in);
    return std::make_unique<Polygon>(input, 1, 1);
}

std::vector<std::pair<double, double>> Positions(Polygon& polygon) {
    std::vector<std::pair<double, double>> positions;
    Visit<Vec2>(polygon.vertices, [&](Vec2* v) { positions.emplace_back(v->x, v->y); });
    return positions;
}

// Bit-for-bit, so that 0 and -0 count as different.
bool SameBits(const std::vector<std::pair<double, double>>& a,
              const std::vector<std::pair<double, double>>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i].first, &b[i].first, sizeof(double)) != 0 ||
            std::memcmp(&a[i].second, &b[i].second, sizeof(double)) != 0) {
            return false;
        }
    }
    return true;
}

struct CircleCase {
    const char* name;
    const char* file;
    double cx, cy, radius;
    // 0: the values are exact.
    double tolerance;
};

void ExpectCircle(const CircleCase& c) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Polygon> polygon = Load(c.file);
    const auto before = Positions(*polygon);
    polygon->ComputeBoundingCircle();
    ASSERT_NE(polygon->boundingCircle, nullptr);
    const Circle& circle = *polygon->boundingCircle;
    ASSERT_NE(circle.centre, nullptr);
    if (c.tolerance == 0) {
        EXPECT_EQ(circle.centre->x, c.cx);
        EXPECT_EQ(circle.centre->y, c.cy);
        EXPECT_EQ(circle.radius, c.radius);
    } else {
        EXPECT_NEAR(circle.centre->x, c.cx, c.tolerance);
        EXPECT_NEAR(circle.centre->y, c.cy, c.tolerance);
        EXPECT_NEAR(circle.radius, c.radius, c.tolerance);
    }
    EXPECT_EQ(circle.colour, BoundingCircleColour);
    EXPECT_TRUE(SameBits(Positions(*polygon), before)) << "a vertex moved";
}

TEST(BoundingCircle, CircleOfEachShape) {
    const std::vector<CircleCase> cases = {
        // Both later vertices give pi/4; the earlier becomes R, Q's right
        // angle is exchanged, and the diagonal remains.
        {"square", "4 100 100 200 100 200 200 100 200", 150, 150, 70.71067811865476, 0},
        {"rectangle", "4 50 50 250 50 250 100 50 100", 150, 75, 103.07764064044152, 0},
        {"triangle obtuse at its top", "3 200 100 100 150 300 160", 200, 155, 100.12492197250393,
         0},
        {"acute triangle", "3 150 100 100 180 210 190", 157.2581, 160.1613, 60.5975, 1e-4},
        {"pentagon, two exchanges at P", "5 360 250 240 250 250 140 350 140 380 190", 300, 200,
         78.10249675906654, 0},
        // The two copies of (100, 100) head the list: the first angle is NaN.
        {"triangle with its first vertex repeated", "4 100 100 200 120 150 200 100 100", 143.8889,
         140.5556, 59.7577, 1e-4},
        // No vertex beats the first angle: the smallest angle picks R.
        {"triangle whose first search finds nothing", "3 100 100 200 120 150 200", 143.8889,
         140.5556, 59.7577, 1e-4},
        // Listed (0, 40), (200, 120), (120, 140), (180, 160), (140, 160):
        // nothing beats the first angle, and the smallest is at (180, 160),
        // neither the first nor the last candidate.
        {"no replacement, smallest angle mid-list", "5 140 160 0 40 180 160 120 140 200 120", 95,
         92.5, 108.54146673046205, 1e-9},
        // Listed (40, 60), (140, 60), (160, 100), (20, 100), (60, 140): nothing
        // beats the first angle, and the mirror images (160, 100) and (20, 100)
        // tie for the smallest; the earlier one must be taken.
        {"no replacement, tie for the smallest angle", "5 140 60 40 60 20 100 160 100 60 140",
         97.27272727272727, 88.18181818181819, 63.830871569243484, 1e-9},
        // P = (100, 100) and Q = (150, 150) lie on a line through the origin,
        // so the solver meets a zero pivot.
        {"three-point circle with a zero pivot", "3 100 100 150 150 60 190", 97.3076923076923,
         152.69230769230768, 52.76104444238084, 1e-9},
    };
    for (const CircleCase& c : cases) {
        ExpectCircle(c);
    }
}

TEST(BoundingCircle, FewerThanThreePositions) {
    const std::vector<CircleCase> cases = {
        {"one vertex", "1 30 40", 30, 40, 0, 0},
        {"one position three times", "3 5 5 5 5 5 5", 5, 5, 0, 0},
        {"zero and negative zero are one position", "2 0 5 -0 5", 0, 5, 0, 0},
        {"two vertices", "2 10 20 40 60", 25, 40, 25, 0},
        {"two positions over four vertices", "4 10 20 40 60 10 20 40 60", 25, 40, 25, 0},
        {"two positions, the second only at the end", "3 40 60 40 60 10 20", 25, 40, 25, 0},
    };
    for (const CircleCase& c : cases) {
        ExpectCircle(c);
    }
}

TEST(BoundingCircle, PentagonLeavesOneVertexOutside) {
    std::unique_ptr<Polygon> polygon = Load("5 360 250 240 250 250 140 350 140 380 190");
    polygon->ComputeBoundingCircle();
    const Circle& circle = *polygon->boundingCircle;
    double distance = circle.centre->Distance(Vec2(380, 190));
    EXPECT_NEAR(distance, 80.6226, 1e-4);
    EXPECT_GT(distance, circle.radius);
}

TEST(BoundingCircle, VerticesFarApartInMagnitudeStayExactlyWhereTheyWere) {
    // Translating (1, 0) by -(2^56, 2) and back loses its x in double
    // precision; the vertex must still end up exactly where it was.
    std::unique_ptr<Polygon> polygon = Load("3 1 0 0 1 72057594037927936 2");
    const auto before = Positions(*polygon);
    ASSERT_EQ(before.size(), 3u);
    polygon->ComputeBoundingCircle();
    EXPECT_TRUE(SameBits(Positions(*polygon), before)) << "a vertex moved";
    ASSERT_NE(polygon->boundingCircle, nullptr);
    EXPECT_TRUE(std::isfinite(polygon->boundingCircle->radius));
}

TEST(BoundingCircle, ExchangeLoopEndsWhenRoundingKeepsACornerOpen) {
    // (2 - 2^56) rounds to -2^56, so P's corner of (2, 0), (2^56, 2^56),
    // (0, 2) tests as exactly 0 (open) from either end: P and R would be
    // exchanged back and forth for ever.
    std::unique_ptr<Polygon> polygon = Load("3 0 2 72057594037927936 72057594037927936 2 0");
    polygon->ComputeBoundingCircle();
    ASSERT_NE(polygon->boundingCircle, nullptr);
    const Circle& circle = *polygon->boundingCircle;
    const double half = 36028797018963968.0;  // 2^55
    EXPECT_EQ(circle.centre->x, half);
    EXPECT_EQ(circle.centre->y, half);
    EXPECT_DOUBLE_EQ(circle.radius, half * std::sqrt(2.0));
}

int ColourOfProgram(const std::string& program) {
    if (program == "polyhit-circles-shown") {
        return 61;
    }
    if (program == "polyhit-edges" || program == "polyhit-circles") {
        return 0;
    }
    ADD_FAILURE() << "unknown program " << program;
    return -1;
}

TEST(BoundingCircle, ColourIsTheProgramsSetting) {
    EXPECT_EQ(BoundingCircleColour, ColourOfProgram(ProgramName)) << ProgramName;
    // Every way of making the circle sets the colour.
    const std::vector<const char*> files = {
        "1 30 40",                    // one position
        "2 10 20 40 60",              // two positions
        "3 200 100 100 150 300 160",  // two-point circle
        "3 150 100 100 180 210 190",  // three-point circle
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        std::unique_ptr<Polygon> polygon = Load(file);
        polygon->ComputeBoundingCircle();
        ASSERT_NE(polygon->boundingCircle, nullptr);
        EXPECT_EQ(polygon->boundingCircle->colour, ColourOfProgram(ProgramName));
    }
}

// The whole procedure with both searches done as the visit does them:
// FirstOther over every vertex, and R replaced by each vertex that differs
// from P, Q and R as it then stands. Returns centre x, y and radius.
std::vector<double> LiteralCircle(Polygon& polygon) {
    std::vector<Vec2*> list;
    Visit<Vec2>(polygon.vertices, [&](Vec2* v) { list.push_back(v); });
    auto firstOther = [&](const Vec2* a, const Vec2* b) {
        Vec2* found = nullptr;
        for (Vec2* c : list) {
            if (found == nullptr && !c->Equals(*a) && (b == nullptr || !c->Equals(*b))) {
                found = c;
            }
        }
        return found;
    };
    auto angle = [](const Vec2& a, const Vec2& apex, const Vec2& b) {
        Vec2 from(a);
        Vec2 at(apex);
        Vec2 to(b);
        return AngleAt(from, at, to);
    };
    auto open = [](const Vec2& u, const Vec2& v, const Vec2& w) {
        return (u.x - v.x) * (w.x - v.x) + (u.y - v.y) * (w.y - v.y) <= 0;
    };
    auto asFigures = [](Circle* made) {
        std::unique_ptr<Circle> circle(made);
        return std::vector<double>{circle->centre->x, circle->centre->y, circle->radius};
    };
    Vec2* p = list[0];
    Vec2* second = firstOther(p, nullptr);
    if (second == nullptr) {
        return {p->x, p->y, 0.0};
    }
    if (firstOther(p, second) == nullptr) {
        return asFigures(TwoPointCircle(*p, *second));
    }
    Vec2* q = list[1];
    Vec2* r = nullptr;
    double best = angle(Vec2(250.0, 0.0), *p, *q);
    for (size_t i = 2; i < list.size(); ++i) {
        double a = angle(*p, *list[i], *q);
        if (!(a >= best)) {
            best = a;
            r = list[i];
        }
    }
    if (r == nullptr) {
        double smallest = 0;
        for (size_t i = 2; i < list.size(); ++i) {
            double a = angle(*p, *list[i], *q);
            if (r == nullptr || a < smallest) {
                smallest = a;
                r = list[i];
            }
        }
    }
    for (int exchange = 0; exchange < 32; ++exchange) {
        if (open(*p, *q, *r)) {
            std::swap(q, r);
        } else if (open(*r, *p, *q)) {
            std::swap(p, r);
        } else {
            break;
        }
        for (Vec2* c : list) {
            if (!c->Equals(*p) && !c->Equals(*q) && !c->Equals(*r)) {
                r = c;
            }
        }
    }
    if (open(*q, *r, *p)) {
        return asFigures(TwoPointCircle(*p, *q));
    }
    return asFigures(ThreePointCircle(*p, *q, *r));
}

// The searches stop early (the replacement search walks from the tail):
// on outlines of few positions, each repeated many times, the circle must
// be the one of the searches done in full, bit for bit.
TEST(BoundingCircle, EarlyStoppingSearchesGiveTheCircleOfTheFullOnes) {
    std::mt19937 random(17);
    for (int trial = 0; trial < 3000; ++trial) {
        int positions = 1 + static_cast<int>(random() % 7);
        int grid = 2 + static_cast<int>(random() % 40);
        std::vector<std::pair<int, int>> choices;
        for (int i = 0; i < positions; ++i) {
            choices.emplace_back(static_cast<int>(random() % grid) * 10,
                                 static_cast<int>(random() % grid) * 10);
        }
        int count = 1 + static_cast<int>(random() % 30);
        std::ostringstream text;
        text << count;
        for (int i = 0; i < count; ++i) {
            const auto& c = choices[random() % choices.size()];
            text << ' ' << c.first << ' ' << c.second;
        }
        SCOPED_TRACE(text.str());
        std::unique_ptr<Polygon> polygon = Load(text.str());
        std::vector<double> expected = LiteralCircle(*polygon);
        polygon->ComputeBoundingCircle();
        ASSERT_NE(polygon->boundingCircle, nullptr);
        const Circle& circle = *polygon->boundingCircle;
        std::vector<double> got = {circle.centre->x, circle.centre->y, circle.radius};
        ASSERT_EQ(std::memcmp(got.data(), expected.data(), sizeof(double) * 3), 0)
            << got[0] << " " << got[1] << " " << got[2] << " against " << expected[0] << " "
            << expected[1] << " " << expected[2];
    }
}

}  // namespace

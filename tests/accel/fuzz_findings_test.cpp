// Inputs the fuzz targets found, kept as cases once their faults were fixed.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "accel/crossing_search.h"
#include "scene/polygon.h"
#include "tests/support/literal_crossing.h"

namespace {

std::unique_ptr<Polygon> Make(const std::string& text) {
    std::istringstream in(text);
    PolygonInput input(in);
    auto polygon = std::make_unique<Polygon>(input, 1, 1);
    EXPECT_EQ(input.refusal, PolygonRefusal::None) << text;
    polygon->ComputeBoundingCircle();
    return polygon;
}

// Edges whose ends coincide, from repeated vertices and the short-file rule,
// cross nothing. The search used to test each of them against every edge of
// the other polygon: two files of "100000 x y" took over a minute a pair.
TEST(FuzzFindings, EdgesWithCoincidentEndsDecideAsCountingEveryPair) {
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        bool cross;
    };
    const Case cases[] = {
        {"two points on one spot", "50 300 200", "50 300 200", false},
        {"a point on the other's edge", "40 150 100", "3 100 100 200 100 150 200", false},
        {"a point where two edges cross", "40 150 150", "4 100 100 200 200 200 100 100 200", false},
        {"repeated ends of a crossing segment", "50 100 100 200 200", "2 100 200 200 100", true},
        {"repeats between crossing edges",
         "8 100 100 100 100 200 200 200 200 200 200 100 200 100 200 100 200",
         "3 150 50 150 250 160 50", true},
        {"repeats along a shared line", "30 0 200 600 200", "20 100 200 400 200", false},
        {"a point far off at the float limit", "30 3.4028235e38 -3.4028235e38",
         "3 -3.4028235e38 3.4028235e38 3.4028235e38 3.4028235e38 0 0", false},
        {"repeats of a long crossing segment", "40 1e30 0 -1e30 1", "3 0 -1e30 0 1e30 1 0", true},
    };
    for (const Case& c : cases) {
        auto a = Make(c.a);
        auto b = Make(c.b);
        ASSERT_EQ(CountCrossingEdgePairs(*a, *b) != 0, c.cross) << c.name;
        // As read, then as the search sees them again after each move.
        Searched searchedA(*a);
        Searched searchedB(*b);
        for (int move = 0; move <= 3; ++move) {
            if (move > 0) {
                searchedA.Move();
                searchedB.Move();
            }
            EXPECT_EQ(SearchSays(searchedA, searchedB), CountCrossingEdgePairs(*a, *b) != 0)
                << c.name << ", move " << move;
            EXPECT_EQ(SearchSays(searchedB, searchedA), CountCrossingEdgePairs(*b, *a) != 0)
                << c.name << ", move " << move;
        }
    }
}

// The fuzz input itself, at the largest count a file may give.
TEST(FuzzFindings, LargestPointPolygonsDoNotCross) {
    auto a = Make("100000 300 200");
    auto b = Make("100000 300 200");
    auto c = Make("100000 320 220");
    EXPECT_FALSE(SearchOnce(*a, *b));
    EXPECT_FALSE(SearchOnce(*a, *c));
    EXPECT_FALSE(SearchOnce(*c, *a));
}

}  // namespace

// What the edge test's description of a collision lists: the crossings
// testing every pair in outline order finds first, at most eight, and
// whether there may be more, from a search that stays bounded.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/segment_crossing.h"
#include "scene/collision_test.h"
#include "scene/edge.h"
#include "scene/polygon.h"
#include "scene/scene_observer.h"
#include "tests/support/polygon_text.h"

namespace {

// Teeth from y 0 to 10, two edges each, across a bar from y 4 to 6: each
// edge of a tooth crosses the bar's top and bottom, four crossings a tooth.
std::string Teeth(int teeth) {
    std::string text = std::to_string(2 * teeth + 1);
    for (int k = 0; k <= 2 * teeth; ++k) {
        text += " " + std::to_string(k) + (k % 2 == 0 ? " 0" : " 10");
    }
    return text;
}

std::string Bar(int teeth) {
    std::string right = std::to_string(2 * teeth + 1);
    return "4 -1 4 " + right + " 4 " + right + " 6 -1 6";
}

struct Plain {
    long first;
    long second;
};

// Every crossing pair, in the order the plain test meets them.
std::vector<Plain> EveryCrossing(Polygon& a, Polygon& b) {
    std::vector<Plain> found;
    long i = 0;
    Visit<Edge>(a.edges, [&](Edge* mine) {
        ++i;
        long j = 0;
        Visit<Edge>(b.edges, [&](Edge* theirs) {
            ++j;
            if (SegmentsCross(mine->start, mine->end, theirs->start, theirs->end)) {
                found.push_back({i, j});
            }
        });
    });
    return found;
}

TEST(DescribeCollision, ListsTheFirstEightCrossingsAndWhetherThereAreMore) {
    struct Case {
        const char* name;
        std::string first;
        std::string second;
        size_t crossings;  // in all
        bool more;
    };
    const Case cases[] = {
        {"one tooth", Teeth(1), Bar(1), 4, false},
        {"eight in all", Teeth(2), Bar(2), 8, false},
        {"twelve", Teeth(3), Bar(3), 12, true},
        {"the other way round", Bar(3), Teeth(3), 12, true},
        {"apart", Teeth(2), "4 100 100 110 100 110 110 100 110", 0, false},
        // More edges than the search looks at meet where the two meet.
        {"past the search's bound", Teeth(MaxCandidateEdges), Bar(MaxCandidateEdges),
         4u * MaxCandidateEdges, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = PolygonFromText(c.first);
        auto b = PolygonFromText(c.second);
        std::vector<Plain> every = EveryCrossing(*a, *b);
        ASSERT_EQ(every.size(), c.crossings);
        CollisionFinding finding;
        DescribeCollision(*a, *b, 4, 7, finding);
        EXPECT_TRUE(finding.described);
        EXPECT_FALSE(finding.circles);
        EXPECT_EQ(finding.first, 4);
        EXPECT_EQ(finding.second, 7);
        EXPECT_EQ(finding.more, c.more);
        ASSERT_EQ(static_cast<size_t>(finding.crossings),
                  std::min<size_t>(c.crossings, CollisionFinding::MaxCrossings));
        for (int k = 0; k < finding.crossings; ++k) {
            const EdgeCrossing& crossing = finding.crossing[k];
            EXPECT_EQ(crossing.places[0], 4);
            EXPECT_EQ(crossing.places[1], 7);
            EXPECT_EQ(crossing.numbers[0], every[static_cast<size_t>(k)].first) << k;
            EXPECT_EQ(crossing.numbers[1], every[static_cast<size_t>(k)].second) << k;
            // Where the two lines cross: on the bar's top or bottom.
            EXPECT_TRUE(crossing.y == 4 || crossing.y == 6) << crossing.x << ", " << crossing.y;
        }
    }
}

}  // namespace

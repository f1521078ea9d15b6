// Collision by crossing edges: the two collide when an edge of one properly
// crosses an edge of the other. Every pair of edges is asked, and the
// crossing pairs counted.
#include <algorithm>
#include <cmath>

#include "build_settings.h"
#include "geometry/segment_crossing.h"
#include "scene/collision_test.h"
#include "scene/edge.h"
#include "scene/outline_arena.h"
#include "scene/polygon.h"
#include "scene/scene_observer.h"

static_assert(CollisionTest == CollisionTestKind::EdgeCrossing,
              "this program is built with the crossing test");

bool PolygonsCollide(Polygon& a, Polygon& b) {
    uint64_t crossings = 0;
    Visit<Edge>(a.edges, [&](Edge* mine) {
        Visit<Edge>(b.edges, [&](Edge* theirs) {
            if (SegmentsCross(mine->start, mine->end, theirs->start, theirs->end)) {
                ++crossings;
            }
        });
    });
    return crossings != 0;
}

namespace {

struct Box {
    double left = INFINITY;
    double top = INFINITY;
    double right = -INFINITY;
    double bottom = -INFINITY;

    void Take(const Vec2& p) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Empty when they share nothing, or either holds a NaN.
    bool Meets(const Box& other) const {
        return left <= other.right && other.left <= right && top <= other.bottom &&
               other.top <= bottom;
    }
};

Box EdgeBox(const Edge& edge) {
    Box box;
    box.Take(edge.start);
    box.Take(edge.end);
    return box;
}

// The polygon's edges in outline order, as they lie in its arena.
const Edge* EdgesOf(const Polygon& polygon, size_t& count) {
    count = polygon.outline != nullptr ? polygon.outline->edgeCount() : 0;
    return count != 0 ? polygon.outline->edges() : nullptr;
}

Box OutlineBox(const Polygon& polygon) {
    Box box;
    size_t count = 0;
    const Edge* edges = EdgesOf(polygon, count);
    for (size_t k = 0; k < count; ++k) {
        box.Take(edges[k].start);
        box.Take(edges[k].end);
    }
    return box;
}

// The numbers (from 0) of polygon's edges whose boxes meet within, at most
// MaxCandidateEdges of them; cut is set when more would have been taken.
int Candidates(const Polygon& polygon, const Box& within, long* out, bool& cut) {
    int count = 0;
    size_t edgeCount = 0;
    const Edge* edges = EdgesOf(polygon, edgeCount);
    for (size_t k = 0; k < edgeCount; ++k) {
        if (EdgeBox(edges[k]).Meets(within)) {
            if (count == MaxCandidateEdges) {
                cut = true;
                break;
            }
            out[count++] = static_cast<long>(k);
        }
    }
    return count;
}

double Cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

}  // namespace

void DescribeCollision(Polygon& a, Polygon& b, int first, int second, CollisionFinding& finding) {
    finding = CollisionFinding();
    finding.first = first;
    finding.second = second;
    finding.described = true;
    Box boxA = OutlineBox(a);
    Box boxB = OutlineBox(b);
    if (!boxA.Meets(boxB)) {
        return;
    }
    Box shared{std::max(boxA.left, boxB.left), std::max(boxA.top, boxB.top),
               std::min(boxA.right, boxB.right), std::min(boxA.bottom, boxB.bottom)};
    long mine[MaxCandidateEdges];
    long theirs[MaxCandidateEdges];
    bool cut = false;
    int mineCount = Candidates(a, shared, mine, cut);
    int theirsCount = Candidates(b, shared, theirs, cut);
    size_t unused = 0;
    const Edge* edgesA = EdgesOf(a, unused);
    const Edge* edgesB = EdgesOf(b, unused);
    finding.more = cut;
    for (int i = 0; i < mineCount; ++i) {
        const Edge& e = edgesA[mine[i]];
        for (int j = 0; j < theirsCount; ++j) {
            const Edge& f = edgesB[theirs[j]];
            if (!SegmentsCross(e.start, e.end, f.start, f.end)) {
                continue;
            }
            if (finding.crossings == CollisionFinding::MaxCrossings) {
                finding.more = true;
                return;
            }
            // e.start + t (e.end - e.start), t from the crossing of the lines.
            double dx = e.end.x - e.start.x;
            double dy = e.end.y - e.start.y;
            double t = Cross(f.start.x - e.start.x, f.start.y - e.start.y, f.end.x - f.start.x,
                             f.end.y - f.start.y) /
                       Cross(dx, dy, f.end.x - f.start.x, f.end.y - f.start.y);
            finding.crossing[finding.crossings++] = EdgeCrossing{{&e, &f},
                                                                 {first, second},
                                                                 {mine[i] + 1, theirs[j] + 1},
                                                                 e.start.x + t * dx,
                                                                 e.start.y + t * dy};
        }
    }
}

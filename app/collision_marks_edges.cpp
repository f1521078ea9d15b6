// The mark of a collision under the edge test: the edges that cross and
// where they cross. Polygons may have 100000 edges each, so the search is
// bounded: only edges whose boxes meet the part the two polygons' boxes
// share can cross, and of those it takes at most
// CrossingScratch::MaxCandidates from each polygon, in outline order. A
// collision whose crossings all lie past those is marked with none.
#include <algorithm>
#include <cmath>

#include "app/collision_record.h"
#include "geometry/segment_crossing.h"
#include "scene/edge.h"
#include "scene/polygon.h"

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

Box OutlineBox(class Polygon& polygon) {
    Box box;
    Visit<Edge>(polygon.edges, [&](Edge* edge) {
        box.Take(edge->start);
        box.Take(edge->end);
    });
    return box;
}

// The edges of polygon whose boxes meet within, at most capacity of them.
int Candidates(class Polygon& polygon, const Box& within, Edge** out, int capacity) {
    int count = 0;
    Visit<Edge>(polygon.edges, [&](Edge* edge) {
        if (count < capacity && EdgeBox(*edge).Meets(within)) {
            out[count++] = edge;
        }
    });
    return count;
}

double Cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

}  // namespace

void MarkCollision(class Polygon& first, class Polygon& second, PairMark& mark,
                   CrossingScratch& scratch) {
    mark.circles = false;
    mark.crossings = 0;
    Box a = OutlineBox(first);
    Box b = OutlineBox(second);
    if (!a.Meets(b)) {
        return;
    }
    Box shared{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    int mine = Candidates(first, shared, scratch.first, CrossingScratch::MaxCandidates);
    int theirs = Candidates(second, shared, scratch.second, CrossingScratch::MaxCandidates);
    for (int i = 0; i < mine && mark.crossings < PairMark::MaxCrossings; ++i) {
        const Edge& e = *scratch.first[i];
        for (int j = 0; j < theirs && mark.crossings < PairMark::MaxCrossings; ++j) {
            const Edge& f = *scratch.second[j];
            if (!SegmentsCross(e.start, e.end, f.start, f.end)) {
                continue;
            }
            // e.start + t (e.end - e.start), t from the crossing of the lines.
            double dx = e.end.x - e.start.x;
            double dy = e.end.y - e.start.y;
            double t = Cross(f.start.x - e.start.x, f.start.y - e.start.y, f.end.x - f.start.x,
                             f.end.y - f.start.y) /
                       Cross(dx, dy, f.end.x - f.start.x, f.end.y - f.start.y);
            mark.crossing[mark.crossings++] =
                CrossingMark{&e, &f, e.start.x + t * dx, e.start.y + t * dy};
        }
    }
}

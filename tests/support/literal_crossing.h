// The edge-crossing collision test as plainly as it can be written: every
// pair of edges, counted. The reference the fast search is checked against,
// and the search asked the way the acceleration layer asks it.
#pragma once

#include <cstdint>

#include "accel/crossing_search.h"
#include "geometry/segment_crossing.h"
#include "scene/edge.h"
#include "scene/polygon.h"

inline int64_t CountCrossingEdgePairs(Polygon& a, Polygon& b) {
    int64_t count = 0;
    Visit<Edge>(a.edges, [&](Edge* mine) {
        Visit<Edge>(b.edges, [&](Edge* theirs) {
            if (SegmentsCross(mine->start, mine->end, theirs->start, theirs->end)) {
                ++count;
            }
        });
    });
    return count;
}

// A polygon with its search index, moved the way the acceleration layer
// moves it: every move told to the index.
struct Searched {
    explicit Searched(Polygon& p) : polygon(p), index(NewEdgeIndex(p)) {}
    void Move() {
        polygon.Move();
        NoteMove(*index);
    }
    Polygon& polygon;
    EdgeIndexPtr index;
};

inline bool SearchSays(Searched& a, Searched& b) {
    return AnyEdgesCross(*a.index, *b.index);
}

// The search's answer for two polygons it has not seen before, so that no
// kept answer stands in for the search.
inline bool SearchOnce(Polygon& a, Polygon& b) {
    Searched first(a);
    Searched second(b);
    return SearchSays(first, second);
}

// The edge-crossing collision test as plainly as it can be written: every
// pair of edges, counted. The reference the fast search is checked against.
#pragma once

#include <cstdint>

#include "geometry/segment_crossing.h"
#include "scene/edge.h"
#include "scene/polygon.h"

inline int64_t CountCrossingEdgePairs(Polygon& a, Polygon& b) {
    a.Settle();
    b.Settle();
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

// One World::Update step with the plain count deciding every collision.
template <class World>
void LiteralUpdate(World& world) {
    Visit<Polygon>(world.polygons, [&](Polygon* p) {
        Visit<Polygon>(world.partners, [&](Polygon* q) {
            if (q != p && CountCrossingEdgePairs(*p, *q) != 0) {
                p->velocity->x = -p->velocity->x;
                p->velocity->y = -p->velocity->y;
                q->velocity->x = -q->velocity->x;
                q->velocity->y = -q->velocity->y;
                p->Move();
                q->Move();
            }
        });
    });
    Visit<Polygon>(world.polygons, [](Polygon* polygon) { polygon->Move(); });
}

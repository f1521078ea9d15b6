// Collision by crossing edges: the two collide when an edge of one properly
// crosses an edge of the other. Every pair of edges is asked, and the
// crossing pairs counted.
#include "build_settings.h"
#include "geometry/segment_crossing.h"
#include "scene/collision_test.h"
#include "scene/edge.h"
#include "scene/polygon.h"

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

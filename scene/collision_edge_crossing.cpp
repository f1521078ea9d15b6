// Collision by crossing edges: every pair of edges is tested, and the two
// collide when any pair crosses properly.
#include "build_settings.h"
#include "geometry/segment_crossing.h"
#include "scene/collision_test.h"
#include "scene/edge.h"
#include "scene/polygon.h"

static_assert(CollisionTest == CollisionTestKind::EdgeCrossing,
              "this program is built with the crossing test");

bool PolygonsCollide(Polygon& a, Polygon& b) {
    int64_t crossings = 0;
    Visit<Edge>(a.edges, [&](Edge* mine) {
        Visit<Edge>(b.edges, [&](Edge* theirs) {
            if (SegmentsCross(*mine->start, *mine->end, *theirs->start, *theirs->end)) {
                ++crossings;
            }
        });
    });
    return crossings != 0;
}

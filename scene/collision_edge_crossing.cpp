// Collision by crossing edges: the two collide when an edge of one properly
// crosses an edge of the other. Only whether such a pair exists matters, so
// the search stops at the first one and skips the pairs that cannot cross.
#include "build_settings.h"
#include "scene/collision_test.h"
#include "scene/crossing_search.h"

static_assert(CollisionTest == CollisionTestKind::EdgeCrossing,
              "this program is built with the crossing test");

bool PolygonsCollide(Polygon& a, Polygon& b) {
    return AnyEdgesCross(a, b);
}

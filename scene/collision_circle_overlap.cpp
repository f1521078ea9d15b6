// Collision by overlapping bounding circles.
#include "build_settings.h"
#include "scene/collision_test.h"
#include "scene/polygon.h"

static_assert(CollisionTest == CollisionTestKind::CircleOverlap,
              "this program is built with the circle test");

// Both polygons need their circle from ComputeBoundingCircle first, since each pointer is followed
// here without a test.
bool PolygonsCollide(Polygon& a, Polygon& b) {
    return a.boundingCircle->Overlaps(*b.boundingCircle);
}

// Collision by overlapping bounding circles.
#include "build_settings.h"
#include "scene/collision_test.h"
#include "scene/polygon.h"
#include "scene/scene_observer.h"

// Decides whether two polygons collide from their bounding circles alone, and reports the figures
// behind that answer; the outlines' edges are not consulted.
static_assert(CollisionTest == CollisionTestKind::CircleOverlap,
              "this program is built with the circle test");

// Both polygons must already have a bounding circle, since neither pointer is checked.
bool PolygonsCollide(Polygon& a, Polygon& b) {
    return a.boundingCircle->Overlaps(*b.boundingCircle);
}

// Overwrites the whole finding first, so nothing from an earlier pair survives. Index 0 of centres
// and radii belongs to a, index 1 to b, matching first and second.
void DescribeCollision(Polygon& a, Polygon& b, int first, int second, CollisionFinding& finding) {
    finding = CollisionFinding();
    finding.first = first;
    finding.second = second;
    finding.described = true;
    finding.circles = true;
    const Circle* circles[2] = {a.boundingCircle, b.boundingCircle};
    for (int k = 0; k < 2; ++k) {
        finding.centres[k][0] = circles[k]->centre->x;
        finding.centres[k][1] = circles[k]->centre->y;
        finding.radii[k] = circles[k]->radius;
    }
    // As Circle::Overlaps computes them.
    finding.radiusSum = circles[0]->radius + circles[1]->radius;
    // Recorded beside radiusSum without a verdict: this function never tests whether the circles
    // overlap.
    finding.distance = circles[0]->centre->Distance(*circles[1]->centre);
}

// The program's collision test, chosen when the program is built: the
// edge-crossing program and the circle programs each link one definition.
#pragma once

class Polygon;
class SceneObserver;
struct CollisionFinding;

// True when the two polygons collide; changes nothing.
bool PolygonsCollide(Polygon& a, Polygon& b);

// What the test finds in a and b (the places first and second), for an
// observer that asks; changes nothing. Under the circle test, the two
// circles as Overlaps compares them. Under the edge test, the crossings of
// a bounded search, so that polygons of 100000 edges cost two walks over
// their edges and no more than MaxCandidateEdges squared pairs: only edges
// whose boxes meet the part the two outlines' boxes share can cross, and
// of those it takes at most MaxCandidateEdges from each polygon, in outline
// order, and their pairs in that order; it lists the first
// CollisionFinding::MaxCrossings crossings, and says there may be more
// when it finds one more or leaves candidates out.
void DescribeCollision(Polygon& a, Polygon& b, int first, int second, CollisionFinding& finding);

// The bound of the edge test's search of DescribeCollision.
constexpr int MaxCandidateEdges = 256;

// Tells observer the collision of a and b (the places first and second),
// found a moment ago: described when the observer wants findings.
void TellCollision(SceneObserver& observer, Polygon& a, Polygon& b, int first, int second);

// What a frame's update did, told as it happens to whoever watches the
// scene (an event log, the overlays): the scene itself keeps no record and
// does no input or output. Polygons are named by their places, 1 to 8, the
// numbers of their files.
#pragma once

class Edge;
class Vec2;

// One crossing the edge test found: an edge of each polygon, each named by
// its polygon's place and its number in the outline (1 for the first
// edge, which runs from the file's second vertex to its first), and where
// the two lines cross.
struct EdgeCrossing {
    const Edge* edges[2];
    int places[2];
    long numbers[2];
    double x;
    double y;
};

// What the program's collision test found in a collision, for an observer
// that asks for it: under the circle test the two bounding circles, under
// the edge test the first crossings of a bounded search (see
// DescribeCollision in scene/collision_test.h).
struct CollisionFinding {
    static constexpr int MaxCrossings = 8;

    int first = 0;  // the places, in the order the test was asked
    int second = 0;
    // False when the observer asked for no finding: only the places hold.
    bool described = false;
    bool circles = false;
    // The circle test: centres (x, y), radii, the distance between the
    // centres and the sum of the radii, as the test compared them.
    double centres[2][2] = {};
    double radii[2] = {};
    double distance = 0;
    double radiusSum = 0;
    // The edge test: the crossings listed, at most MaxCrossings, and
    // whether there may be more than those (more were found, or the
    // search looked at only part of the edges).
    int crossings = 0;
    bool more = false;
    EdgeCrossing crossing[MaxCrossings] = {};
};

class SceneObserver {
  public:
    virtual ~SceneObserver() = default;

    // Polygon first's Collide with polygon second found a collision; told
    // before the two Moves the collision makes, while the polygons are
    // still where they collided.
    virtual void Collided(int first, int second) = 0;
    // A Move of the polygon reversed its velocity's x component (axis 'x')
    // or its y component ('y'); x first when a Move reverses both.
    virtual void Reversed(int place, char axis) = 0;

    // Whether the observer wants CollisionFound's finding described (it
    // costs a search under the edge test); none is made otherwise.
    virtual bool WantsFindings() const { return false; }
    // The collision as the scene tells it: the places and, when asked
    // for, what the test found. Told where Collided would be, in its
    // place: by default it is Collided.
    virtual void CollisionFound(const CollisionFinding& finding) {
        Collided(finding.first, finding.second);
    }
    // After the collision pass, for each polygon a collision reversed
    // (first to last): its velocity before the pass and after it, the
    // border bounces of the collisions' Moves included.
    virtual void VelocityAfterCollisions(int place, const Vec2& before, const Vec2& after) {
        (void)place;
        (void)before;
        (void)after;
    }
};

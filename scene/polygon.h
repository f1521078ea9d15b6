// Polygon: one moving shape of the scene, read from a polygon file.
//
// edges is the closed outline (edge i runs from vertex i+1 to vertex i, the
// closing edge from the last vertex to the first); vertices holds the
// positions as read, ordered by their y truncated to an unsigned 32-bit key,
// and is read only when the bounding circle is made. The position lives in
// the edges' end points and the circle's centre; the centre moves at once,
// the end points when they are next read (see PendingMoves). The
// vertices, edges and their list nodes live in the polygon's outline arena.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/circle.h"
#include "geometry/vec2.h"
#include "scene/node_list.h"
#include "scene/pending_moves.h"
#include "scene/polygon_input.h"

class OutlineArena;
class OutlineImage;

class Polygon {
  public:
    Vec2* velocity;
    NodeList edges;
    NodeList vertices;
    Circle* boundingCircle;
    // How often the polygon has moved: tells the collision test when what
    // it keeps about the polygon's edges is out of date.
    uint32_t moveCount;
    // What the collision test keeps about the edges between calls, owned by
    // the polygon and freed with it through freeCollisionIndex.
    void* collisionIndex;
    void (*freeCollisionIndex)(void*);
    // The storage of the vertices, the edges and their nodes; null while
    // the polygon has no outline.
    OutlineArena* outline;
    // Moves the edges' end points do not hold yet (the circle's centre
    // moves at once): DrawEdges and Settle apply them.
    PendingMoves pending;
    // A large outline's pixels as last drawn, stamped again while the moves
    // keep them exact; null until such an outline is first drawn.
    OutlineImage* image;

    // Reads one polygon from input. When the input gives no polygon, the
    // polygon stays empty (no edge, no vertex) and input.refusal says why.
    Polygon(PolygonInput& input, int32_t velocityX, int32_t velocityY);
    ~Polygon();
    Polygon(const Polygon&) = delete;
    Polygon& operator=(const Polygon&) = delete;

    // The circle through two or three of the vertices, once, at start, in
    // the program's BoundingCircleColour.
    void ComputeBoundingCircle();

    // Under the program's CollisionTest: when the two collide, negates both
    // velocities, moves this polygon then the other, and returns true.
    bool Collide(Polygon& other);
    // Border bounce of the bounding circle against the lines 5 pixels inside
    // the screen, then translation of every edge and the circle's centre.
    // The edges take the step when they are next drawn or settled.
    void Move();
    // Applies the pending moves to the edges, then draws each.
    void DrawEdges(unsigned char* buffer);
    // Applies the pending moves to the edges: for any reader of their end
    // points other than the drawing.
    void Settle();

  private:
    // Makes the vertices, given in file order, and links them into the
    // vertex list.
    void LinkVertices(const std::vector<Vec2>& positions);
    // Frees the edges and vertices and empties both lists: for a refused
    // read, and when the polygon goes.
    void DiscardOutline();
};

// The vertex key: y truncated toward zero, modulo 2^32.
uint32_t VertexKey(double y);

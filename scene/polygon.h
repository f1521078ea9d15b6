// Polygon: one moving shape of the scene, read from a polygon file.
//
// edges is the closed outline (edge i runs from vertex i+1 to vertex i, the
// closing edge from the last vertex to the first); vertices holds the
// positions as read, ordered by their y truncated to an unsigned 32-bit key,
// and is read only when the bounding circle is made. The position lives in
// the edges' end points and the circle's centre, which every Move moves
// together. The vertices, edges and their list nodes live in the polygon's
// outline arena.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/circle.h"
#include "geometry/vec2.h"
#include "scene/node_list.h"
#include "scene/polygon_input.h"

class OutlineArena;

class Polygon {
  public:
    Vec2* velocity;
    NodeList edges;
    NodeList vertices;
    Circle* boundingCircle;
    // The storage of the vertices, the edges and their nodes, which the
    // polygon owns; null while the polygon has no outline.
    OutlineArena* outline;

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
    void Move();
    // The border bounce of Move alone: negates each velocity component
    // whose border lines the bounding circle reaches, at most once each.
    void Bounce();
    // Every edge's end points and the circle's centre moved by step: the
    // translation of Move.
    void Translate(const Vec2& step);
    // Every edge, head to tail, into the locked buffer.
    void DrawEdges(unsigned char* buffer);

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

// The tree over one polygon's edges that the crossing search walks. Each
// node holds the box of its edges and the cone of their line directions,
// both kept in single precision and rounded outward, so that they always
// hold every edge below them. Only edges of some length are in it: an
// edge whose ends coincide crosses nothing. A tree built at one position
// still holds after later moves while every one of them was an exact
// translation (StillHolds): its cones are unchanged and its boxes are the
// built ones moved by the shift FollowEdges finds. The tree reads the
// edges where they lie and keeps no copy of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/direction_cone.h"
#include "geometry/vec2.h"
#include "scene/edge.h"

namespace crossing {

// Consecutive edges per leaf of the tree: few enough that a leaf pair
// costs little, many enough that the tree stays small.
constexpr size_t LeafEdges = 16;
static_assert(LeafEdges <= 32, "a leaf's edges fit the bits of a mask");

struct Box {
    double minX;
    double minY;
    double maxX;
    double maxY;
};

inline Box Union(const Box& a, const Box& b) {
    return Box{std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
               std::max(a.maxY, b.maxY)};
}

// How far apart two boxes are, along x or y; not above 0 when they meet.
inline double Gap(const Box& boxA, const Box& boxB) {
    double gapX = std::max(boxB.minX - boxA.maxX, boxA.minX - boxB.maxX);
    double gapY = std::max(boxB.minY - boxA.maxY, boxA.minY - boxB.maxY);
    return std::max(gapX, gapY);
}

inline double Extent(const Box& box) {
    return (box.maxX - box.minX) + (box.maxY - box.minY);
}

// A box and a cone kept in single precision, so that a node costs half the
// memory: the box rounded outward, so that it still holds its edges, and
// the cone widened by far more than single precision can move its ends.
struct CompactBox {
    float minX;
    float minY;
    float maxX;
    float maxY;
};

struct CompactCone {
    float lowX;
    float lowY;
    float highX;
    float highY;
    bool any;
};

inline lines::Cone AsCone(const CompactCone& cone) {
    return lines::Cone{cone.lowX, cone.lowY, cone.highX, cone.highY, cone.any};
}

// A node's box moved by (dx, dy). Rounding is monotonic, so the moved box
// of a tree that still holds holds the moved edges.
inline Box Moved(const CompactBox& box, double dx, double dy) {
    return Box{box.minX + dx, box.minY + dy, box.maxX + dx, box.maxY + dy};
}

struct TreeNode {
    CompactBox box;  // as of the polygon's position when the tree was built
    CompactCone cone;
    uint32_t first;  // its edges: order[first] .. order[first + count - 1]
    uint32_t count;
    uint32_t left;  // the two nodes below it, or 0 at a leaf
    uint32_t right;
};

// A node is split in half by position or by direction, whichever leaves
// the halves smallest in both, so that nodes far down are small in both.
//
// Moves are exact while every coordinate is a multiple of the finest bit
// among them and stays below 2^53 of those bits, with whole-pixel
// velocities: the polygon has then only been translated since the build.
// Otherwise the tree holds only where it was built.
struct EdgeTree {
    // The edges, set before each build and each FollowEdges.
    const Edge* edges = nullptr;
    size_t count = 0;
    uint64_t build = 0;    // never shared with another build of any tree
    Vec2 reference{0, 0};  // the first end point at the build
    // How far the edges have moved since the build, and the root's box
    // where they are now, as of the last FollowEdges.
    double shiftX = 0;
    double shiftY = 0;
    Box now{0, 0, 0, 0};
    bool translatable = false;  // whole-pixel moves are exact from the build
    double largest = 0;         // the largest coordinate's magnitude at the build
    double limit = 0;           // what coordinates must stay below for exact moves
    double grid = 0;            // the finest bit among the coordinates, at most 1
    double speedX = 0;          // the velocity's magnitudes at the build
    double speedY = 0;
    std::vector<uint32_t> order;  // the edges of some length, in tree order
    std::vector<TreeNode> nodes;  // the root first; none when no edge has length
    // What the build works on, kept so that building again does not
    // allocate: each node's arc, and each edge's midpoint x and y, its
    // angle, and the cosine and sine of twice it (a line's direction as a
    // point on a circle). Dropped once a build holds for good.
    std::vector<lines::Arc> arcs;
    std::vector<double> keys[5];
};

// Builds the tree over its edges (count above 0) as they are now, for a
// polygon moving at `velocity`.
void BuildTree(EdgeTree& tree, const Vec2& velocity);
// Whether the `moves` moves at `velocity` since the build were all exact
// translations, so that the tree still holds.
bool StillHolds(const EdgeTree& tree, const Vec2& velocity, uint32_t moves);
// Takes where the edges are now into shift and now (the tree has nodes and
// still holds).
void FollowEdges(EdgeTree& tree);

}  // namespace crossing

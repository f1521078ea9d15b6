// The two ways a program can decide that two polygons collide.
#pragma once

enum class CollisionTestKind {
    EdgeCrossing,  // an edge of one properly crosses an edge of the other
    CircleOverlap  // their bounding circles overlap
};

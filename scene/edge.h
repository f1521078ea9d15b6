// Edge: one side of a polygon's outline. It owns copies of its end points,
// shared with no other edge and no vertex, held inside the edge itself: an
// edge costs no allocation of its own, and the walks over a polygon's edges
// read its points with no further indirection.
#pragma once

#include <cstdint>

#include "geometry/vec2.h"

class Edge {
  public:
    Vec2 start;
    Vec2 end;
    uint8_t colour;

    static constexpr uint8_t OutlineColour = 120;

    Edge(const Vec2& start, const Vec2& end);
    Edge(const Edge&) = delete;
    Edge& operator=(const Edge&) = delete;

    // Moves both end points by d, start first.
    void Translate(const Vec2& d) {
        start.Add(d);
        end.Add(d);
    }
    // One line from start to end, truncated to pixels, into the locked
    // buffer with the drawing target's pitch. A NaN end point draws nothing.
    void Draw(unsigned char* buffer) const;
};

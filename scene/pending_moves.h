// PendingMoves: the steps a polygon has moved by that its edges' end
// points do not hold yet, oldest first. A move costs a walk over every
// edge; kept here, the moves of a frame are applied on the walk that draws
// the edges (or when another reader needs the points), with the same
// additions in the same order, so every end point ends bit for bit where
// moving it at once would have put it.
#pragma once

#include <cstdint>

#include "geometry/vec2.h"
#include "scene/edge.h"

class PendingMoves {
  public:
    // Beyond this many, a move first applies those kept: a frame moves a
    // polygon once, and once more for each collision it takes part in.
    static constexpr uint32_t Limit = 16;

    uint32_t Count() const { return count; }
    bool Full() const { return count == Limit; }
    void Add(const Vec2& step) {
        x[count] = step.x;
        y[count] = step.y;
        ++count;
    }
    Vec2 Step(uint32_t k) const { return Vec2(x[k], y[k]); }
    void Clear() { count = 0; }

    // Every kept step applied to one edge, oldest first.
    void ApplyTo(Edge& edge) const {
        for (uint32_t k = 0; k < count; ++k) {
            edge.Translate(Vec2(x[k], y[k]));
        }
    }

  private:
    uint32_t count = 0;
    double x[Limit] = {};
    double y[Limit] = {};
};

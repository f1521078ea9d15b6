// PendingMoves: the steps a polygon has moved by, within one World::Update,
// that its edges' end points do not hold yet, oldest first. Applied to each
// edge in that order they give every end point bit for bit the value
// moving it at once would have, for one walk over the edges instead of one
// a move.
#pragma once

#include <cstdint>

#include "geometry/vec2.h"
#include "scene/edge.h"

class PendingMoves {
  public:
    // A frame moves a polygon once, and once more for each collision it
    // takes part in; beyond this many, the kept ones are applied first.
    static constexpr uint32_t Limit = 16;

    uint32_t Count() const { return count_; }
    bool Full() const { return count_ == Limit; }
    void Add(const Vec2& step) {
        x_[count_] = step.x;
        y_[count_] = step.y;
        ++count_;
    }
    void Clear() { count_ = 0; }

    // Every kept step applied to edges [first, last), oldest first.
    void ApplyTo(Edge* first, Edge* last) const {
        if (count_ == 1) {
            // The common case, with the step kept in registers.
            const Vec2 step(x_[0], y_[0]);
            for (Edge* edge = first; edge != last; ++edge) {
                edge->Translate(step);
            }
            return;
        }
        for (Edge* edge = first; edge != last; ++edge) {
            for (uint32_t k = 0; k < count_; ++k) {
                edge->Translate(Vec2(x_[k], y_[k]));
            }
        }
    }

  private:
    uint32_t count_ = 0;
    double x_[Limit] = {};
    double y_[Limit] = {};
};

// A faster way of the World's frame: Update, Shift and Draw over the same
// polygons with exactly the results of the World's own way (every velocity,
// end point, centre and pixel). The scene declares it and calls it when one
// is given; the acceleration layer above implements it and is built over a
// World by whoever makes the World.
#pragma once

#include <cstddef>

class SceneObserver;
class Vec2;

class SceneAcceleration {
  public:
    virtual ~SceneAcceleration() = default;

    // The collision pass over the ordered pairs, then the motion pass,
    // each collision and reversal told to observer (when not null).
    virtual void Update(SceneObserver* observer) = 0;
    // Polygon i (0 for the first) moved by step with no bounce, settled
    // before returning; nothing for an i beyond the last.
    virtual void Shift(size_t i, const Vec2& step) = 0;
    // Every polygon's edges and then its bounding circle, first to last.
    virtual void Draw(unsigned char* buffer) = 0;
};

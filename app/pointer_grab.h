// The mouse on the page: the left button pressed on a polygon picks it up,
// and while the button is held the polygon follows the pointer by whole
// pixels (World::Shift, no bounce), keeping its velocity, which collisions
// still reverse; let go, it goes on from where it is. It stops where its
// bounding circle meets a border line: the bounce turns back every frame a
// circle that reaches past one, which would leave a polygon dropped there
// turning on the spot; one picked up past a line moves only inward on that
// axis, and a circle wider than the page on an axis is not held back on it.
// A press picks the polygon drawn on top where several qualify: the highest
// place number. While the motion is paused, a held polygon still follows
// the pointer, so that the user can place it.
#pragma once

#include "geometry/vec2.h"
#include "platform/run_control.h"

class Polygon;
class World;

// How near an edge a press still picks its polygon up, in page pixels.
constexpr double GrabReach = 3.0;

// True when the point lies inside the polygon's outline (even-odd over its
// edges) or within GrabReach of one of its edges. Walks every edge.
bool PolygonUnder(class Polygon& polygon, double x, double y);
// The place (1 to 8) of the polygon a press at (x, y) picks up: the highest
// place under the point; 0 for none.
int PlaceUnder(World& world, double x, double y);

class PointerGrab {
  public:
    // Before the frame's World::Update: a press picks up the polygon under
    // the pointer, noting where the pointer and the polygon's circle centre
    // were; a released button lets the polygon go. The centre of the one
    // held is noted as the frame begins.
    void BeforeUpdate(World& world, const PagePointer& pointer);
    // After the frame's World::Update (or in its place while paused): the
    // polygon held is shifted to where the pointer put it, its centre at
    // the noted centre plus the pointer's move since the press, stopped
    // where its circle meets a border line.
    void AfterUpdate(World& world);

    // The place held (1 to 8); 0 for none.
    int held() const { return place_; }

  private:
    int place_ = 0;
    Vec2 pressedAt_{0, 0};
    Vec2 centreAt_{0, 0};
    Vec2 pointer_{0, 0};
    // The held polygon's circle centre as the frame began.
    Vec2 before_{0, 0};
};

// A polygon's motion, collision response and drawing, run every frame.
#include <cmath>

#include "scene/collision_test.h"
#include "scene/edge.h"
#include "scene/polygon.h"

namespace {

// The border lines of the bounce, 5 pixels inside the 640 x 480 screen.
constexpr double TopLine = 5.0;
constexpr double BottomLine = 475.0;
constexpr double LeftLine = 5.0;
constexpr double RightLine = 635.0;

}  // namespace

bool Polygon::Collide(Polygon& other) {
    if (&other == this || !PolygonsCollide(*this, other)) {
        return false;
    }
    velocity->x = -velocity->x;
    velocity->y = -velocity->y;
    other.velocity->x = -other.velocity->x;
    other.velocity->y = -other.velocity->y;
    Move();
    other.Move();
    return true;
}

void Polygon::Move() {
    Bounce();
    Translate(*velocity);
}

void Polygon::Translate(const Vec2& by) {
    // A copy: no edge point is the velocity, and a later bounce must not
    // change a step already made.
    const Vec2 step = by;
    Visit<Edge>(edges, [&](Edge* edge) { edge->Translate(step); });
    boundingCircle->centre->Add(step);
}

void Polygon::Bounce() {
    const Vec2& c = *boundingCircle->centre;
    double r = boundingCircle->radius;
    bool vertical = c.Distance(Vec2(c.x, TopLine)) < r;
    vertical = (c.Distance(Vec2(c.x, BottomLine)) < r) || vertical;
    bool horizontal = c.Distance(Vec2(LeftLine, c.y)) < r;
    horizontal = (c.Distance(Vec2(RightLine, c.y)) < r) || horizontal;
    if (horizontal) {
        velocity->x = velocity->x * -1.0;
    }
    if (vertical) {
        velocity->y = velocity->y * -1.0;
    }
}

void Polygon::DrawEdges(unsigned char* buffer) {
    Visit<Edge>(edges, [&](Edge* edge) { edge->Draw(buffer); });
}

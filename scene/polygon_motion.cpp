// A polygon's motion, collision response and drawing, run every frame.
#include <cmath>

#include "scene/border_lines.h"
#include "scene/collision_test.h"
#include "scene/edge.h"
#include "scene/polygon.h"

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
    bool vertical = ReachesLineY(c, r, TopLine);
    vertical = ReachesLineY(c, r, BottomLine) || vertical;
    bool horizontal = ReachesLineX(c, r, LeftLine);
    horizontal = ReachesLineX(c, r, RightLine) || horizontal;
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

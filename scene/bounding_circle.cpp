// The bounding circle: a circle on two of the polygon's vertices as a
// diameter, or through three of them, chosen by angle from the first two
// vertices of the y-ordered list.
#include <cmath>

#include "build_settings.h"
#include "geometry/heap.h"
#include "scene/polygon.h"

namespace {

// A fixed point on the top screen row; only the first angle uses it.
constexpr double ReferenceX = 250.0;
constexpr double ReferenceY = 0.0;

// Far more than the five exchanges a triangle of three distinct positions
// can need; it only guards against a loop that rounding might keep open.
constexpr int ExchangeLimit = 32;

// Dot product of (u - v) and (w - v): open (<= 0) at a right or obtuse
// corner v, or when u or w lies on v.
bool CornerOpen(const Vec2& u, const Vec2& v, const Vec2& w) {
    Vec2 a(u);
    a.Subtract(v);
    Vec2 b(w);
    b.Subtract(v);
    return a.Dot(b) <= 0;
}

// AngleAt on copies: translating the vertices themselves there and back
// can round them off their positions when coordinates differ greatly in
// magnitude. The angle is the same either way.
double AngleOf(const Vec2& a, const Vec2& apex, const Vec2& b) {
    Vec2 from(a);
    Vec2 at(apex);
    Vec2 to(b);
    return AngleAt(from, at, to);
}

// The first vertex, in list order, whose position differs from a's and,
// when given, from b's; null if there is none. The walk stops there.
Vec2* FirstOther(NodeList& vertices, const Vec2* a, const Vec2* b) {
    vertices.SeekHead();
    for (bool more = vertices.cursor != nullptr; more; more = vertices.StepForward()) {
        Vec2* c = nullptr;
        vertices.Current(c);
        if (!c->Equals(*a) && (b == nullptr || !c->Equals(*b))) {
            return c;
        }
    }
    return nullptr;
}

// The replacement search: visited head to tail, R would become every
// vertex that differs from P, Q and R as it then stands, so it ends at the
// position of the last vertex that differs from P and Q (coordinates are
// finite: a position equals itself). Walked from the tail, that is the
// first such vertex; null if there is none, and R stays.
Vec2* LastOther(NodeList& vertices, const Vec2& p, const Vec2& q) {
    vertices.SeekTail();
    for (bool more = vertices.cursor != nullptr; more; more = vertices.StepBack()) {
        Vec2* c = nullptr;
        vertices.Current(c);
        if (!c->Equals(p) && !c->Equals(q)) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace

void Polygon::ComputeBoundingCircle() {
    if (vertices.head == nullptr) {
        return;
    }
    // Fewer than three distinct positions: a point, or the diameter circle.
    Vec2* first = static_cast<Vec2*>(vertices.head->payload);
    Vec2* second = FirstOther(vertices, first, nullptr);
    if (second == nullptr) {
        boundingCircle = HeapNew<Circle>(*first, 0.0);
        boundingCircle->colour = BoundingCircleColour;
        return;
    }
    if (FirstOther(vertices, first, second) == nullptr) {
        boundingCircle = TwoPointCircle(*first, *second);
        boundingCircle->colour = BoundingCircleColour;
        return;
    }

    Vec2* p = nullptr;
    Vec2* q = nullptr;
    Vec2* r = nullptr;
    vertices.SeekHead();
    vertices.Current(p);
    vertices.StepForward();
    vertices.Current(q);

    const Vec2 reference(ReferenceX, ReferenceY);
    double best = AngleOf(reference, *p, *q);

    // First search over the third vertex onward: a vertex replaces unless
    // its angle is at least the best, so NaN on either side replaces.
    bool more = vertices.StepForward();
    while (more) {
        Vec2* c = nullptr;
        vertices.Current(c);
        more = vertices.StepForward();
        double a = AngleOf(*p, *c, *q);
        if (!(a >= best)) {
            best = a;
            r = c;
        }
    }
    if (r == nullptr) {
        // Nothing beat the first angle: take the smallest angle, earliest
        // of equals. No angle here is NaN, so r differs from p and q.
        double smallest = 0;
        vertices.SeekHead();
        vertices.StepForward();
        more = vertices.StepForward();
        while (more) {
            Vec2* c = nullptr;
            vertices.Current(c);
            more = vertices.StepForward();
            double a = AngleOf(*p, *c, *q);
            if (r == nullptr || a < smallest) {
                smallest = a;
                r = c;
            }
        }
    }

    for (int exchange = 0; exchange < ExchangeLimit; ++exchange) {
        if (CornerOpen(*p, *q, *r)) {
            Vec2* t = q;
            q = r;
            r = t;
        } else if (CornerOpen(*r, *p, *q)) {
            Vec2* t = p;
            p = r;
            r = t;
        } else {
            break;
        }
        if (Vec2* other = LastOther(vertices, *p, *q)) {
            r = other;
        }
    }

    if (CornerOpen(*q, *r, *p)) {
        boundingCircle = TwoPointCircle(*p, *q);
    } else {
        boundingCircle = ThreePointCircle(*p, *q, *r);
    }
    boundingCircle->colour = BoundingCircleColour;
}

// Vec2: a point or displacement in screen pixels (x right, y down), and the
// angle at a vertex of a triangle. Plain IEEE double arithmetic in the
// order written: every result is the same on every machine.
#pragma once

class Vec2 {
  public:
    double x;
    double y;

    Vec2(double x, double y) : x(x), y(y) {}
    Vec2(const Vec2& other) : x(other.x), y(other.y) {}
    Vec2& operator=(const Vec2& other) = default;

    // Exact comparison, x first; 0 and -0 are equal.
    bool Equals(const Vec2& other) const { return x == other.x && y == other.y; }
    double Dot(const Vec2& other) const { return x * other.x + y * other.y; }
    double Length() const;
    void Subtract(const Vec2& other) {
        x = x - other.x;
        y = y - other.y;
    }
    void Add(const Vec2& other) {
        x = x + other.x;
        y = y + other.y;
    }
    double Distance(const Vec2& other) const;
    // A new heap Vec2 halfway between; the caller owns it.
    Vec2* Midpoint(const Vec2& other) const;
};

// The angle in radians at apex between the directions to a and to b, in
// [0, pi], or NaN when a or b lies on apex (or rounding leaves acos's
// domain). a and b are translated in place and back; apex is unchanged.
double AngleAt(Vec2& a, Vec2& apex, Vec2& b);

// A point as the tests compare and print it: exact equality, readable
// failure messages.
#pragma once

#include <ostream>

struct Point {
    double x;
    double y;
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};

inline std::ostream& operator<<(std::ostream& out, const Point& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

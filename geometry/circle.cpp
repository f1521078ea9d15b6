#include "geometry/circle.h"

#include <cmath>

#include "display/raster.h"
#include "geometry/heap.h"

Circle::Circle(double d, double e, double f) : centre(nullptr), radius(0), colour(0) {
    double cx = d * (-0.5);
    double cy = e * (-0.5);
    double squared = (cx * cx + cy * cy) + (-f);
    centre = HeapNew<Vec2>(cx, cy);
    radius = std::sqrt(squared);
}

Circle::Circle(const Vec2& c, double r) : centre(HeapNew<Vec2>(c)), radius(r), colour(0) {}

Circle::~Circle() {
    delete centre;
}

bool Circle::Overlaps(const Circle& other) const {
    double s = radius + other.radius;
    double d = centre->Distance(*other.centre);
    return !(d >= s);
}

void Circle::Draw(unsigned char* buffer) const {
    RasterCircle(centre->x, centre->y, radius, colour, buffer);
}

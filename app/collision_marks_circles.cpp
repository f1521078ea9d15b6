// The mark of a collision under the circle test: the two circles and the
// segment between their centres, drawn where the polygons are.
#include "app/collision_record.h"

void MarkCollision(class Polygon& first, class Polygon& second, PairMark& mark) {
    (void)first;
    (void)second;
    mark.circles = true;
    mark.crossings = 0;
}

// Circle::Draw lives with the raster primitive it calls: the geometry
// declares it, the display draws it.
#include "display/raster.h"
#include "geometry/circle.h"

void Circle::Draw(unsigned char* buffer) const {
    RasterCircle(centre->x, centre->y, radius, colour, buffer);
}

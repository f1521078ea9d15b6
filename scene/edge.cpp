#include "scene/edge.h"

#include "display/drawing_target.h"
#include "display/pixel_coordinate.h"
#include "display/raster.h"

Edge::Edge(const Vec2& s, const Vec2& e) : start(s), end(e), colour(OutlineColour) {}

void Edge::Draw(unsigned char* buffer) const {
    // Both ends off the same side of the screen: no pixel between them can
    // show. Ends truncate toward 0, so off the left or the top is at or
    // below -1.
    constexpr double Right = ScreenWidth;
    constexpr double Bottom = ScreenHeight;
    if ((start.x >= Right && end.x >= Right) || (start.x <= -1 && end.x <= -1) ||
        (start.y >= Bottom && end.y >= Bottom) || (start.y <= -1 && end.y <= -1)) {
        return;
    }
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    if (ToPixel(start.x, x0) && ToPixel(start.y, y0) && ToPixel(end.x, x1) && ToPixel(end.y, y1)) {
        RasterLine(x0, y0, x1, y1, colour, buffer, lockedPitch);
    }
}

// The ids overlay: each polygon's place number, 1 to 8, just right of and
// above its circle's centre, kept on the page where the centre is near a
// border or off it (a centre that is not a number has no place).
#include "app/collision_record.h"
#include "app/overlays.h"
#include "display/display.h"
#include "display/pixel_coordinate.h"
#include "geometry/circle.h"
#include "scene/polygon.h"

namespace {

// Room for one glyph of the overlay text.
constexpr int32_t GlyphWidth = 10;
constexpr int32_t GlyphHeight = 20;
constexpr int32_t PageWidth = 640;
constexpr int32_t PageHeight = 480;

int32_t Within(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : value;
}

}  // namespace

void DrawPlaceNumbers(const CollisionRecord& record, LPDIRECTDRAWSURFACE surface) {
    for (int place = 1; place <= CollisionRecord::Places; ++place) {
        DrawPlaceNumber(record, place, surface);
    }
}

void DrawPlaceNumber(const CollisionRecord& record, int place, LPDIRECTDRAWSURFACE surface) {
    class Polygon* polygon = record.At(place);
    if (polygon == nullptr || polygon->boundingCircle == nullptr) {
        return;
    }
    const Vec2& centre = *polygon->boundingCircle->centre;
    int32_t x = 0;
    int32_t y = 0;
    if (!ToPixel(centre.x, x) || !ToPixel(centre.y, y)) {
        return;
    }
    // Saturated values stay clear of overflow: the offsets are small.
    x = Within(x, -GlyphWidth, PageWidth) + 3;
    y = Within(y, 0, PageHeight + GlyphHeight) - GlyphHeight;
    char text[2] = {static_cast<char>('0' + place), '\0'};
    DrawOverlayText(text, Within(x, 0, PageWidth - GlyphWidth),
                    Within(y, 0, PageHeight - GlyphHeight), IdColour, surface);
}

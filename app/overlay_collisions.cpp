// The collisions overlay: each pair that collided in the last
// CollisionRecord::MarkedUpdates updates. Under the edge test its crossing
// edges, where both polygons are now, and a cross of 7 x 7 pixels where
// each pair of them crossed, moved along with the edges; under the circle
// test its two circles and the segment between their centres.
#include "app/collision_record.h"
#include "app/overlays.h"
#include "display/display.h"
#include "display/drawing_target.h"
#include "display/pixel_coordinate.h"
#include "display/raster.h"
#include "geometry/circle.h"
#include "scene/edge.h"
#include "scene/polygon.h"

namespace {

// Edge::Draw's rule in another colour.
void DrawSegment(const Vec2& start, const Vec2& end, int colour, unsigned char* pixels) {
    Edge segment(start, end);
    segment.colour = static_cast<uint8_t>(colour);
    segment.Draw(pixels);
}

// A cross of 7 x 7 pixels centred on the pixel of (x, y): large enough
// to see at 1x.
void DrawCross(double x, double y, unsigned char* pixels) {
    constexpr int32_t Arm = 3;
    int32_t px = 0;
    int32_t py = 0;
    if (!ToPixel(x, px) || !ToPixel(y, py) || px < -Arm || px > ScreenWidth + Arm || py < -Arm ||
        py > ScreenHeight + Arm) {
        return;
    }
    for (int32_t k = -Arm; k <= Arm; ++k) {
        RasterPixel(px + k, py, CrossingPointColour, pixels, lockedPitch);
        RasterPixel(px, py + k, CrossingPointColour, pixels, lockedPitch);
    }
}

// Where a crossing mark is now: as far along its first edge as the edges
// crossed, wherever the edge has moved since.
void DrawCrossing(const CrossingMark& crossing, unsigned char* pixels) {
    const Edge& edge = *crossing.first;
    DrawCross(edge.start.x + (edge.end.x - edge.start.x) * crossing.along,
              edge.start.y + (edge.end.y - edge.start.y) * crossing.along, pixels);
}

void DrawCircle(const Circle& circle, int colour, unsigned char* pixels) {
    RasterCircle(circle.centre->x, circle.centre->y, circle.radius, colour, pixels);
}

}  // namespace

void DrawCollisionMarks(const CollisionRecord& record, unsigned char* pixels) {
    record.ForEachMarked([&](const PairMark& mark) {
        const int colour = mark.Cancelled() ? CancelledPairColour : CrossingEdgeColour;
        if (mark.circles) {
            class Polygon* a = record.At(mark.first);
            class Polygon* b = record.At(mark.second);
            if (a == nullptr || b == nullptr || a->boundingCircle == nullptr ||
                b->boundingCircle == nullptr) {
                return;
            }
            DrawCircle(*a->boundingCircle, colour, pixels);
            DrawCircle(*b->boundingCircle, colour, pixels);
            DrawSegment(*a->boundingCircle->centre, *b->boundingCircle->centre, colour, pixels);
            return;
        }
        // The pair's two circles with its crossing edges, shown or not.
        class Polygon* a = record.At(mark.first);
        class Polygon* b = record.At(mark.second);
        if (a != nullptr && b != nullptr && a->boundingCircle != nullptr &&
            b->boundingCircle != nullptr) {
            DrawCircle(*a->boundingCircle, colour, pixels);
            DrawCircle(*b->boundingCircle, colour, pixels);
        }
        for (int i = 0; i < mark.crossings; ++i) {
            const CrossingMark& crossing = mark.crossing[i];
            DrawSegment(crossing.first->start, crossing.first->end, colour, pixels);
            DrawSegment(crossing.second->start, crossing.second->end, colour, pixels);
        }
    });
    // The crosses over every pair's edges, so that no edge hides them.
    record.ForEachMarked([&](const PairMark& mark) {
        for (int i = 0; i < mark.crossings; ++i) {
            DrawCrossing(mark.crossing[i], pixels);
        }
    });
}

// Beside each pair found more than once in its update, how often: x2.
void DrawCollisionLabels(const CollisionRecord& record, bool withIds, LPDIRECTDRAWSURFACE surface) {
    record.ForEachMarked([&](const PairMark& mark) {
        if (withIds) {
            DrawPlaceNumber(record, mark.first, surface);
            DrawPlaceNumber(record, mark.second, surface);
        }
        class Polygon* a = record.At(mark.first);
        class Polygon* b = record.At(mark.second);
        if (mark.found < 2 || a == nullptr || b == nullptr || a->boundingCircle == nullptr ||
            b->boundingCircle == nullptr) {
            return;
        }
        // Just right of both circles, where it hides none of the marks,
        // level with the midpoint of the centres, kept on the page.
        const Circle& ca = *a->boundingCircle;
        const Circle& cb = *b->boundingCircle;
        double right = ca.centre->x + ca.radius > cb.centre->x + cb.radius
                           ? ca.centre->x + ca.radius
                           : cb.centre->x + cb.radius;
        int32_t x = 0;
        int32_t y = 0;
        if (!ToPixel(right + 3, x) || !ToPixel((ca.centre->y + cb.centre->y) / 2, y)) {
            return;
        }
        char text[8] = {'x'};
        int found = mark.found < 99 ? mark.found : 99;
        int at = 1;
        if (found >= 10) {
            text[at++] = static_cast<char>('0' + found / 10);
        }
        text[at++] = static_cast<char>('0' + found % 10);
        text[at] = '\0';
        x = x < 0 ? 0 : x > 600 ? 600 : x;
        y = y < 0 ? 0 : y > 460 ? 460 : y;
        DrawOverlayText(text, x, y, mark.Cancelled() ? CancelledPairColour : CrossingEdgeColour,
                        surface);
    });
}

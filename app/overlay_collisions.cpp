// The collisions overlay: each pair that collided in the last
// CollisionRecord::MarkedUpdates updates. Under the edge test its crossing
// edges, where both polygons are now, and a cross of 7 x 7 pixels where
// each pair of them crossed, moved along with the edges; under the circle
// test its two circles and the segment between their centres.
#include "app/collision_record.h"
#include "app/overlays.h"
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

void DrawCircle(const Circle& circle, unsigned char* pixels) {
    RasterCircle(circle.centre->x, circle.centre->y, circle.radius, CollidedCircleColour, pixels);
}

}  // namespace

void DrawCollisionMarks(const CollisionRecord& record, unsigned char* pixels) {
    record.ForEachMarked([&](const PairMark& mark) {
        if (mark.circles) {
            class Polygon* a = record.At(mark.first);
            class Polygon* b = record.At(mark.second);
            if (a == nullptr || b == nullptr || a->boundingCircle == nullptr ||
                b->boundingCircle == nullptr) {
                return;
            }
            DrawCircle(*a->boundingCircle, pixels);
            DrawCircle(*b->boundingCircle, pixels);
            DrawSegment(*a->boundingCircle->centre, *b->boundingCircle->centre,
                        CollidedCircleColour, pixels);
            return;
        }
        for (int i = 0; i < mark.crossings; ++i) {
            const CrossingMark& crossing = mark.crossing[i];
            DrawSegment(crossing.first->start, crossing.first->end, CrossingEdgeColour, pixels);
            DrawSegment(crossing.second->start, crossing.second->end, CrossingEdgeColour, pixels);
        }
        // The crosses over the edges, so that the edges do not hide them.
        for (int i = 0; i < mark.crossings; ++i) {
            DrawCrossing(mark.crossing[i], pixels);
        }
    });
}

// The collisions overlay: each pair that collided in the last
// CollisionRecord::MarkedUpdates updates. Under the edge test its crossing
// edges, where both polygons are now, and a small cross where each pair
// of them crossed; under the circle test its two circles and the segment
// between their centres.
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

// A 3 x 3 cross centred on the pixel of (x, y).
void DrawCross(double x, double y, unsigned char* pixels) {
    int32_t px = 0;
    int32_t py = 0;
    if (!ToPixel(x, px) || !ToPixel(y, py) || px < -1 || px > ScreenWidth || py < -1 ||
        py > ScreenHeight) {
        return;
    }
    static constexpr int32_t Arms[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& arm : Arms) {
        RasterPixel(px + arm[0], py + arm[1], CrossingPointColour, pixels, lockedPitch);
    }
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
            DrawCross(mark.crossing[i].x, mark.crossing[i].y, pixels);
        }
    });
}

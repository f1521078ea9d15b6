#include "scene/edge.h"

#include "display/cpu_path.h"
#include "display/drawing_target.h"
#include "display/pixel_coordinate.h"
#include "display/raster.h"

#if defined(POLYHIT_X86_PATHS)
#include <emmintrin.h>
#endif

Edge::Edge(const Vec2& s, const Vec2& e) : start(s), end(e), colour(OutlineColour) {}

namespace {

// Any edge, with every end point made a pixel the careful way. Kept out of
// line so that the common case below needs no registers saved for it.
[[gnu::noinline]] void DrawClipped(const Edge& edge, unsigned char* buffer) {
    // Both ends off the same side of the screen: no pixel between them can
    // show. Ends truncate toward 0, so off the left or the top is at or
    // below -1.
    constexpr double Right = ScreenWidth;
    constexpr double Bottom = ScreenHeight;
    if ((edge.start.x >= Right && edge.end.x >= Right) ||
        (edge.start.x <= -1 && edge.end.x <= -1) ||
        (edge.start.y >= Bottom && edge.end.y >= Bottom) ||
        (edge.start.y <= -1 && edge.end.y <= -1)) {
        return;
    }
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    if (ToPixel(edge.start.x, x0) && ToPixel(edge.start.y, y0) && ToPixel(edge.end.x, x1) &&
        ToPixel(edge.end.y, y1)) {
        RasterLine(x0, y0, x1, y1, edge.colour, buffer, lockedPitch);
    }
}

#if defined(POLYHIT_X86_PATHS)
// An edge of more than one step wholly on the screen, out of line for the
// same reason: its ends truncate onto the screen, so they need no ToPixel.
[[gnu::noinline]] void DrawLongOnScreen(const Edge& edge, unsigned char* buffer) {
    RasterLongLineOnTarget(static_cast<int32_t>(edge.start.x), static_cast<int32_t>(edge.start.y),
                           static_cast<int32_t>(edge.end.x), static_cast<int32_t>(edge.end.y),
                           edge.colour, buffer);
}
#endif

}  // namespace

void Edge::Draw(unsigned char* buffer) const {
#if defined(POLYHIT_X86_PATHS)
    // Most edges of a detailed outline lie on the screen, and most of
    // those are at most a step long: their ends are truncated two at a
    // time, and the short ones drawn here. A value with no int (NaN, or
    // beyond the int range) truncates to INT32_MIN, off the screen, and
    // goes the careful way with the rest. Without SSE2 every edge goes
    // the careful way, to the same pixels.
    if (CpuPathInUse() >= CpuPath::Sse2) {
        uint64_t from =
            static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_cvttpd_epi32(_mm_loadu_pd(&start.x))));
        uint64_t to =
            static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_cvttpd_epi32(_mm_loadu_pd(&end.x))));
        uint32_t fromX = static_cast<uint32_t>(from);
        uint32_t fromY = static_cast<uint32_t>(from >> 32);
        uint32_t toX = static_cast<uint32_t>(to);
        uint32_t toY = static_cast<uint32_t>(to >> 32);
        if (fromX < ScreenWidth && fromY < ScreenHeight && toX < ScreenWidth &&
            toY < ScreenHeight) {
            int32_t x0 = static_cast<int32_t>(fromX);
            int32_t y0 = static_cast<int32_t>(fromY);
            int32_t x1 = static_cast<int32_t>(toX);
            int32_t y1 = static_cast<int32_t>(toY);
            if (!RasterShortLine(x0, y0, x1, y1, colour, buffer, lockedPitch)) {
                DrawLongOnScreen(*this, buffer);
            }
            return;
        }
    }
#endif
    DrawClipped(*this, buffer);
}

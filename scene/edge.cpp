#include "scene/edge.h"

#include "display/drawing_target.h"
#include "display/pixel_coordinate.h"
#include "display/raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

Edge::Edge(const Vec2& s, const Vec2& e) : start(s), end(e), colour(OutlineColour) {}

namespace {

// Whether both end points lie on the screen, and their pixels when they
// do: truncation of values in [0, 640) and [0, 480) needs none of the
// care ToPixel takes, and a NaN is on no screen. Most edges of a scene
// are drawn through here.
bool PixelsOnScreen(const Vec2& start, const Vec2& end, int32_t pixels[4]) {
#if defined(__SSE2__)
    __m128d from = _mm_loadu_pd(&start.x);
    __m128d to = _mm_loadu_pd(&end.x);
    const __m128d low = _mm_setzero_pd();
    const __m128d high = _mm_set_pd(ScreenHeight, ScreenWidth);
    __m128d inside = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(from, low), _mm_cmplt_pd(from, high)),
                                _mm_and_pd(_mm_cmpge_pd(to, low), _mm_cmplt_pd(to, high)));
    if (_mm_movemask_pd(inside) != 3) {
        return false;
    }
    __m128i truncated = _mm_unpacklo_epi64(_mm_cvttpd_epi32(from), _mm_cvttpd_epi32(to));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), truncated);
    return true;
#else
    const double values[4] = {start.x, start.y, end.x, end.y};
    const double limits[4] = {ScreenWidth, ScreenHeight, ScreenWidth, ScreenHeight};
    for (int i = 0; i < 4; ++i) {
        if (!(values[i] >= 0 && values[i] < limits[i])) {
            return false;
        }
        pixels[i] = static_cast<int32_t>(values[i]);
    }
    return true;
#endif
}

}  // namespace

void Edge::Draw(unsigned char* buffer) const {
    int32_t on[4];
    if (PixelsOnScreen(start, end, on)) {
        RasterLineOnScreen(on[0], on[1], on[2], on[3], colour, buffer, lockedPitch);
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

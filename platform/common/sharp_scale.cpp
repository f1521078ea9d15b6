#include "platform/common/sharp_scale.h"

#include <algorithm>
#include <cstring>

#include "platform/common/page_size.h"

namespace platform {

namespace {

// p0 and p1 mixed byte by byte, weight 256ths of p1, rounded; two bytes at
// a time in 16-bit lanes, which 255 * 256 + 128 never overflows.
inline uint32_t Blend(uint32_t p0, uint32_t p1, uint32_t weight) {
    uint32_t keep = 256 - weight;
    uint32_t low = (((p0 & 0x00FF00FFu) * keep + (p1 & 0x00FF00FFu) * weight + 0x00800080u) >> 8) &
                   0x00FF00FFu;
    uint32_t high =
        (((p0 >> 8) & 0x00FF00FFu) * keep + ((p1 >> 8) & 0x00FF00FFu) * weight + 0x00800080u) &
        0xFF00FF00u;
    return low | high;
}

// Where output pixel index of an output of size pixels samples an image
// of large pixels, centre to centre: the pixel at or before the sample,
// the one after it, and the second's weight in 256ths. Whole numbers
// throughout, so that every machine samples alike.
struct LargeTap {
    int first;
    int second;
    uint32_t weight;
};

LargeTap SampleOf(int index, int size, int large) {
    // Twice size times the sample's place in the large image.
    int64_t twice = (2 * static_cast<int64_t>(index) + 1) * large - size;
    if (twice <= 0) {
        return {0, 0, 0};
    }
    int64_t doubled = 2 * static_cast<int64_t>(size);
    int first = static_cast<int>(twice / doubled);
    if (first >= large - 1) {
        return {large - 1, large - 1, 0};
    }
    auto weight = static_cast<uint32_t>((twice % doubled) * 256 / doubled);
    return {first, first + 1, weight};
}

// True when the count bytes at bytes (at least one) are all alike.
bool OneValue(const uint8_t* bytes, int count) {
    uint64_t spread = 0x0101010101010101ull * bytes[0];
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        if (word != spread) {
            return false;
        }
    }
    for (; i < count; ++i) {
        if (bytes[i] != bytes[0]) {
            return false;
        }
    }
    return true;
}

inline uint32_t* PixelRow(uint8_t* out, ptrdiff_t outPitch, int y) {
    return reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(y) * outPitch);
}

}  // namespace

std::vector<SharpScale::Tap> SharpScale::Taps(int size, int pageSize, int factor) {
    std::vector<Tap> taps(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) {
        LargeTap sample = SampleOf(i, size, pageSize * factor);
        Tap& tap = taps[static_cast<size_t>(i)];
        tap.first = sample.first / factor;
        tap.second = sample.second / factor;
        // Both large pixels inside one page pixel: its colour, unblended.
        tap.weight = tap.first == tap.second ? 0 : sample.weight;
        if (tap.weight == 0) {
            tap.second = tap.first;
        }
    }
    return taps;
}

PageFit FitPage(int width, int height, bool integerScale) {
    PageFit fit;
    int w = 0;
    int h = 0;
    int whole = std::min(width / PageWidth, height / PageHeight);
    if (integerScale && whole >= 1) {
        w = PageWidth * whole;
        h = PageHeight * whole;
    } else {
        // Up to the next whole factor, then down to that.
        int unit = std::min(width / 4, height / 3);
        w = unit * 4;
        h = unit * 3;
        if (!integerScale && w % PageWidth != 0) {
            fit.factor = (w + PageWidth - 1) / PageWidth;
        }
    }
    int x = (width - w) / 2;
    int y = (height - h) / 2;
    fit.page = PixelArea{x, y, x + w, y + h};
    return fit;
}

void SharpScale::Configure(int width, int height, int factor) {
    columns_ = Taps(width, PageWidth, factor);
    rows_ = Taps(height, PageHeight, factor);
    columnsFrom_ = Bounds(columns_, PageWidth, true);
    columnsBefore_ = Bounds(columns_, PageWidth, false);
    rowsFrom_ = Bounds(rows_, PageHeight, true);
    rowsBefore_ = Bounds(rows_, PageHeight, false);
    for (std::vector<uint32_t>& row : across_) {
        row.assign(static_cast<size_t>(width), 0);
    }
}

std::vector<int> SharpScale::Bounds(const std::vector<Tap>& taps, int pageSize, bool second) {
    // Both page indices grow with the output index, so the outputs that
    // read a run of page indices are one run too.
    std::vector<int> bounds(static_cast<size_t>(pageSize) + 1);
    size_t output = 0;
    for (int index = 0; index <= pageSize; ++index) {
        while (output < taps.size() &&
               (second ? taps[output].second : taps[output].first) < index) {
            ++output;
        }
        bounds[static_cast<size_t>(index)] = static_cast<int>(output);
    }
    return bounds;
}

PixelArea SharpScale::Reach(const PixelArea& page) const {
    return {columnsFrom_[static_cast<size_t>(page.x0)], rowsFrom_[static_cast<size_t>(page.y0)],
            columnsBefore_[static_cast<size_t>(page.x1)],
            rowsBefore_[static_cast<size_t>(page.y1)]};
}

void SharpScale::Draw(const uint8_t* page, ptrdiff_t pitch, const uint32_t* colours, uint8_t* out,
                      ptrdiff_t outPitch, const PixelArea& area) {
    if (area.x0 >= area.x1) {
        return;
    }
    // Each page row is blended across once a call, into one of two rows
    // kept; the output rows are copies of one, or blends of both.
    int kept[2] = {-1, -1};
    int from = columns_[static_cast<size_t>(area.x0)].first;
    int to = columns_[static_cast<size_t>(area.x1 - 1)].second + 1;
    auto across = [&](int pageRow, int keep) -> const uint32_t* {
        for (int i = 0; i < 2; ++i) {
            if (kept[i] == pageRow) {
                return across_[i].data();
            }
        }
        int i = kept[0] == keep ? 1 : 0;
        kept[i] = pageRow;
        uint32_t* into = across_[i].data();
        const uint8_t* source = page + static_cast<ptrdiff_t>(pageRow) * pitch;
        // Rows of one colour (most, on a black page of outlines) are filled.
        if (OneValue(source + from, to - from)) {
            std::fill(into + area.x0, into + area.x1, colours[source[from]]);
            return into;
        }
        for (int x = area.x0; x < area.x1; ++x) {
            const Tap& tap = columns_[static_cast<size_t>(x)];
            uint8_t a = source[tap.first];
            uint8_t b = source[tap.second];
            into[x] = a == b ? colours[a] : Blend(colours[a], colours[b], tap.weight);
        }
        return into;
    };
    auto bytes = static_cast<size_t>(area.x1 - area.x0) * 4;
    for (int y = area.y0; y < area.y1; ++y) {
        const Tap& tap = rows_[static_cast<size_t>(y)];
        uint32_t* row = PixelRow(out, outPitch, y);
        const uint32_t* upper = across(tap.first, -1);
        if (tap.weight == 0) {
            std::memcpy(row + area.x0, upper + area.x0, bytes);
            continue;
        }
        const uint32_t* lower = across(tap.second, tap.first);
        for (int x = area.x0; x < area.x1; ++x) {
            uint32_t u = upper[x];
            uint32_t l = lower[x];
            row[x] = u == l ? u : Blend(u, l, tap.weight);
        }
    }
}

void DrawSharpByLargeImage(const uint8_t* page, ptrdiff_t pitch, const uint32_t* colours, int width,
                           int height, int factor, uint8_t* out, ptrdiff_t outPitch) {
    int largeWidth = PageWidth * factor;
    int largeHeight = PageHeight * factor;
    std::vector<uint32_t> large(static_cast<size_t>(largeWidth) * largeHeight);
    for (int y = 0; y < largeHeight; ++y) {
        const uint8_t* source = page + static_cast<ptrdiff_t>(y / factor) * pitch;
        for (int x = 0; x < largeWidth; ++x) {
            large[static_cast<size_t>(y) * largeWidth + x] = colours[source[x / factor]];
        }
    }
    auto at = [&](int x, int y) { return large[static_cast<size_t>(y) * largeWidth + x]; };
    for (int y = 0; y < height; ++y) {
        LargeTap row = SampleOf(y, height, largeHeight);
        uint32_t* into = PixelRow(out, outPitch, y);
        for (int x = 0; x < width; ++x) {
            LargeTap column = SampleOf(x, width, largeWidth);
            uint32_t upper =
                Blend(at(column.first, row.first), at(column.second, row.first), column.weight);
            uint32_t lower =
                Blend(at(column.first, row.second), at(column.second, row.second), column.weight);
            into[x] = Blend(upper, lower, row.weight);
        }
    }
}

}  // namespace platform

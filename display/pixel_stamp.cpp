#include "display/pixel_stamp.h"

#include <algorithm>
#include <cstring>

#include "platform/common/cpu_path.h"
#if defined(POLYHIT_X86_PATHS)
#include <emmintrin.h>
#endif

namespace {

constexpr uint8_t Covered = 0xFF;

// The drawn bytes among the sixteen at row + x: bit i for byte x + i.
// The page has sixteen spare bytes past its end, so the read stays in it.
// With sse2, the path in use, as the caller read it once for its box.
uint32_t DrawnBits(const unsigned char* row, int32_t x, bool sse2) {
#if defined(POLYHIT_X86_PATHS)
    if (sse2) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        return ~static_cast<uint32_t>(
                   _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()))) &
               0xFFFFu;
    }
#else
    (void)sse2;
#endif
    uint32_t bits = 0;
    for (int32_t i = 0; i < 16; ++i) {
        bits |= static_cast<uint32_t>(row[x + i] != 0) << i;
    }
    return bits;
}

// Only the bytes of the box from x to right count.
uint32_t WithinRow(uint32_t bits, int32_t x, int32_t right) {
    int32_t left = right - x + 1;
    return left >= 16 ? bits : bits & ((1u << left) - 1);
}

// Where covered, the colour; elsewhere the pixels stay as they were.
void BlendRow(const uint8_t* cover, uint8_t* out, int32_t width, uint8_t colour, bool sse2) {
    int32_t x = 0;
#if defined(POLYHIT_X86_PATHS)
    if (sse2 && width >= 16) {
        const __m128i ink = _mm_set1_epi8(static_cast<char>(colour));
        auto blend = [&](int32_t at) {
            __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cover + at));
            __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + at));
            __m128i mixed = _mm_or_si128(_mm_and_si128(mask, ink), _mm_andnot_si128(mask, old));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), mixed);
        };
        for (; x + 16 <= width; x += 16) {
            blend(x);
        }
        // The last sixteen again, overlapping: blending twice changes
        // nothing, and no byte past the row is touched.
        if (x < width) {
            blend(width - 16);
        }
        return;
    }
#else
    (void)sse2;
#endif
    for (; x < width; ++x) {
        out[x] = cover[x] != 0 ? colour : out[x];
    }
}

}  // namespace

unsigned char* PixelStamp::RecordingPage() {
    static std::vector<unsigned char> page(static_cast<size_t>(ScreenWidth) * ScreenHeight + 16, 0);
    return page.data();
}

void PixelStamp::Clear(int32_t pitch) {
    pitch_ = pitch;
    left_ = 0;
    top_ = 0;
    right_ = -1;
    bottom_ = -1;
    offsets_.clear();
    mask_.clear();
    maskWidth_ = 0;
    maskHeight_ = 0;
}

void PixelStamp::Cover(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left_ > right_) {
        left_ = left;
        top_ = top;
        right_ = right;
        bottom_ = bottom;
        return;
    }
    left_ = std::min(left_, left);
    top_ = std::min(top_, top);
    right_ = std::max(right_, right);
    bottom_ = std::max(bottom_, bottom);
}

void PixelStamp::Add(int32_t x, int32_t y) {
    offsets_.push_back(OffsetOf(x, y));
    Cover(x, y, x, y);
}

void PixelStamp::TakeFromPage(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    unsigned char* page = RecordingPage();
    const bool sse2 = CpuPathInUse() >= CpuPath::Sse2;
    Cover(left, top, right, bottom);
    const int32_t width = right - left + 1;
    const int32_t height = bottom - top + 1;
    auto row = [&](int32_t y) { return page + static_cast<size_t>(y) * ScreenWidth; };
    size_t drawn = 0;
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = left; x <= right; x += 16) {
            drawn += static_cast<size_t>(
                __builtin_popcount(WithinRow(DrawnBits(row(y), x, sse2), x, right)));
        }
    }
    // An offset takes four bytes and a store; a mask byte a sixteenth of a
    // blend: past one pixel in eight the mask is the smaller and faster.
    if (drawn * 8 > static_cast<size_t>(width) * static_cast<size_t>(height)) {
        maskLeft_ = left;
        maskTop_ = top;
        maskWidth_ = width;
        maskHeight_ = height;
        mask_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int32_t y = top; y <= bottom; ++y) {
            uint8_t* to = mask_.data() + static_cast<size_t>(y - top) * width;
            for (int32_t x = 0; x < width; ++x) {
                to[x] = row(y)[left + x] != 0 ? Covered : 0;
            }
        }
    } else {
        offsets_.reserve(offsets_.size() + drawn);
        for (int32_t y = top; y <= bottom; ++y) {
            for (int32_t x = left; x <= right; x += 16) {
                uint32_t bits = WithinRow(DrawnBits(row(y), x, sse2), x, right);
                while (bits != 0) {
                    offsets_.push_back(OffsetOf(x + __builtin_ctz(bits), y));
                    bits &= bits - 1;
                }
            }
        }
    }
    for (int32_t y = top; y <= bottom; ++y) {
        std::memset(row(y) + left, 0, static_cast<size_t>(width));
    }
}

void PixelStamp::Put(unsigned char* buffer, int64_t dx, int64_t dy, uint8_t colour) const {
    const int64_t shift = dy * pitch_ + dx;
    const uint32_t* offset = offsets_.data();
    const size_t count = offsets_.size();
    // Eight at a time: a load and a store a pixel, and the loop's own
    // steps an eighth as often.
    size_t i = 0;
    // As an address: the shift alone may point before the buffer.
    const uintptr_t base = reinterpret_cast<uintptr_t>(buffer) + static_cast<uintptr_t>(shift);
    for (; i + 8 <= count; i += 8) {
        uintptr_t at[8];
        for (size_t k = 0; k < 8; ++k) {
            at[k] = offset[i + k];
        }
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
        // The eight loads ahead of the eight stores: a store between two
        // loads makes the next load wait to be told apart from it.
        __asm__(""
                : "+r"(at[0]), "+r"(at[1]), "+r"(at[2]), "+r"(at[3]), "+r"(at[4]), "+r"(at[5]),
                  "+r"(at[6]), "+r"(at[7]));
#endif
        for (size_t k = 0; k < 8; ++k) {
            *reinterpret_cast<unsigned char*>(base + at[k]) = colour;
        }
    }
    for (; i < count; ++i) {
        buffer[shift + offset[i]] = colour;
    }
    const bool sse2 = CpuPathInUse() >= CpuPath::Sse2;
    for (int32_t y = 0; y < maskHeight_; ++y) {
        const uint8_t* from = mask_.data() + static_cast<size_t>(y) * maskWidth_;
        uint8_t* to = buffer + (maskTop_ + y + dy) * pitch_ + maskLeft_ + dx;
        BlendRow(from, to, maskWidth_, colour, sse2);
    }
}

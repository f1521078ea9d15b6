/*
 * Finds what differs between a page and the copy in previous_, by row, by band or over the whole
 * page. Each comparison also brings the copy up to date, so a difference is reported once and the
 * caller must act on it then. The copy starts as all zeros, so a first comparison reports only
 * nonzero pixels.
 */
#include "platform/common/page_changes.h"

#include <algorithm>
#include <cstring>

namespace platform {

PageChanges::PageChanges() : previous_(static_cast<size_t>(PageWidth) * PageHeight, 0) {}

void PageChanges::Keep(const uint8_t* page, ptrdiff_t pitch) {
    for (int y = 0; y < PageHeight; ++y) {
        std::memcpy(previous_.data() + static_cast<ptrdiff_t>(y) * PageWidth, page + y * pitch,
                    PageWidth);
    }
}

bool PageChanges::CompareRow(int y, const uint8_t* row) {
    uint8_t* before = previous_.data() + static_cast<ptrdiff_t>(y) * PageWidth;
    if (std::memcmp(row, before, PageWidth) == 0) {
        return false;
    }
    std::memcpy(before, row, PageWidth);
    return true;
}

PixelArea PageChanges::CompareWhole(const uint8_t* page, ptrdiff_t pitch) {
    // Starts inside out, so the first changed row sets every bound and x0 < x1 stays false when no
    // row changed.
    PixelArea area{PageWidth, PageHeight, 0, 0};
    for (int y = 0; y < PageHeight; ++y) {
        const uint8_t* row = page + y * pitch;
        uint8_t* before = previous_.data() + static_cast<ptrdiff_t>(y) * PageWidth;
        if (std::memcmp(row, before, PageWidth) == 0) {
            continue;
        }
        int first = 0;
        // Needs no bounds check: memcmp has found a differing byte, which stops this scan and the
        // one from the right.
        while (row[first] == before[first]) {
            ++first;
        }
        int last = PageWidth - 1;
        while (row[last] == before[last]) {
            --last;
        }
        area = {std::min(area.x0, first), std::min(area.y0, y), std::max(area.x1, last + 1), y + 1};
        std::memcpy(before, row, PageWidth);
    }
    return area.x0 < area.x1 ? area : PixelArea{};
}

const PageChanges::Runs& PageChanges::Compare(int band, const uint8_t* page, ptrdiff_t pitch) {
    bool changed[Words] = {};
    int first = PageHeight;
    int last = -1;
    for (int y = band * BandRows; y < (band + 1) * BandRows; ++y) {
        const uint8_t* row = page + y * pitch;
        uint8_t* before = previous_.data() + static_cast<ptrdiff_t>(y) * PageWidth;
        if (std::memcmp(row, before, PageWidth) == 0) {
            continue;
        }
        for (int word = 0; word < Words; ++word) {
            uint64_t now;
            uint64_t was;
            std::memcpy(&now, row + word * 8, 8);
            std::memcpy(&was, before + word * 8, 8);
            // Gathered over all the band's rows: word 3 changed in row 2 and word 4 in row 5 give
            // one run, columns 24 to 40, rows 2 to 6, ends excluded.
            changed[word] = changed[word] || now != was;
        }
        std::memcpy(before, row, PageWidth);
        first = std::min(first, y);
        last = y;
    }
    // The result is a member used again, so the next Compare overwrites what an earlier reference
    // shows.
    runs_.count = 0;
    for (int word = 0; word < Words;) {
        if (!changed[word]) {
            ++word;
            continue;
        }
        int end = word + 1;
        while (end < Words && changed[end]) {
            ++end;
        }
        runs_.areas[runs_.count++] = PixelArea{word * 8, first, end * 8, last + 1};
        word = end;
    }
    return runs_;
}

}  // namespace platform

// What changed on the 640 x 480 page since it was last shown, so that a
// backend draws again only that: the page is compared in bands of 8 rows
// and words of 8 pixels with a copy kept of it.
//
// Promises: every page pixel that differs from the copy lies in one of the
// runs Compare gives for its band, and after Compare the copy of that band
// is the page's. No allocation after construction. Refuses: nothing is
// checked per call; the page must be PageWidth x PageHeight bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/page_size.h"
#include "platform/sharp_scale.h"

namespace platform {

class PageChanges {
  public:
    static constexpr int BandRows = 8;
    static constexpr int Bands = PageHeight / BandRows;
    static constexpr int Words = PageWidth / 8;
    // Runs of changed words in one band, each in page pixels over the rows
    // of the band that changed; at most every other word starts one.
    struct Runs {
        int count = 0;
        PixelArea areas[Words / 2 + 1];
    };

    PageChanges();

    // The copy: the page as last compared, rows of PageWidth bytes.
    const uint8_t* Copy() const { return previous_.data(); }

    // The copy becomes the whole page (which must not be the copy itself).
    void Keep(const uint8_t* page, ptrdiff_t pitch);

    // The runs of band that differ from the copy, which then holds them.
    const Runs& Compare(int band, const uint8_t* page, ptrdiff_t pitch);

    // Whether page row y differs from the copy, which then holds it.
    bool CompareRow(int y, const uint8_t* row);

  private:
    std::vector<uint8_t> previous_;
    Runs runs_;
};

}  // namespace platform

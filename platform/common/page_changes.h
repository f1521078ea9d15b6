// What changed on the 640 x 480 page since it was last shown, so that a
// backend draws again only that: the page is compared with a copy kept of
// it, in bands of 8 rows and words of 8 pixels, or (for a GIF's frame,
// which stores one rectangle) whole and to the pixel.
//
// Promises: every page pixel that differs from the copy lies in one of the
// runs Compare gives for its band, and after Compare the copy of that band
// is the page's; likewise for CompareWhole's area and the whole page. No
// allocation after construction. Refuses: nothing is checked per call; the
// page must be PageWidth x PageHeight bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/common/page_size.h"
#include "platform/common/sharp_scale.h"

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

    // The smallest area that holds every pixel of the page differing from
    // the copy, to the pixel (an empty one, all 0, when none does); the
    // copy then holds the page.
    PixelArea CompareWhole(const uint8_t* page, ptrdiff_t pitch);

  private:
    std::vector<uint8_t> previous_;
    Runs runs_;
};

// Draws again through scale the page's pixels that differ from changes'
// copy (which then holds them), and gives done(const PixelArea&) the
// output area drawn in each band that changed: one update a band, as a
// request to show pixels costs more than the pixels.
template <class Done>
void DrawChanges(PageChanges& changes, SharpScale& scale, const uint8_t* page, ptrdiff_t pitch,
                 const uint32_t* colours, uint8_t* out, ptrdiff_t outPitch, Done&& done) {
    for (int band = 0; band < PageChanges::Bands; ++band) {
        const PageChanges::Runs& runs = changes.Compare(band, page, pitch);
        PixelArea update{scale.Width(), scale.Height(), 0, 0};
        for (int i = 0; i < runs.count; ++i) {
            PixelArea area = scale.Reach(runs.areas[i]);
            scale.Draw(page, pitch, colours, out, outPitch, area);
            update = {std::min(update.x0, area.x0), std::min(update.y0, area.y0),
                      std::max(update.x1, area.x1), std::max(update.y1, area.y1)};
        }
        if (update.x0 < update.x1 && update.y0 < update.y1) {
            done(update);
        }
    }
}

}  // namespace platform

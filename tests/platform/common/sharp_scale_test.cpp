// The page's place in an output; and the sharp scale drawn from the page,
// whole or only where the page changed, gives what scaling the whole page
// up and filtering it down gives, at the window sizes people have.
#include "platform/common/sharp_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/stand_in/backend.h"

namespace {

using platform::PageHeight;
using platform::PageWidth;
using platform::PixelArea;

struct Output {
    int width, height, factor;
};

// 1366 x 768 and 1920 x 1080 screens, a window of 800 x 600, one just
// above the page, one below it, and a whole factor.
const Output Outputs[] = {{1024, 768, 2}, {1440, 1080, 3}, {800, 600, 2},
                          {644, 483, 2},  {320, 240, 1},   {1280, 960, 2}};

struct Picture {
    std::vector<uint8_t> page = std::vector<uint8_t>(static_cast<size_t>(PageWidth) * PageHeight);
    uint32_t colours[256];

    explicit Picture(std::mt19937& random) {
        for (uint32_t& colour : colours) {
            colour = random();
        }
        // Runs of one index, as lines and black space give, among noise.
        for (size_t i = 0; i < page.size(); ++i) {
            page[i] = random() % 4 == 0 ? static_cast<uint8_t>(random()) : page[i > 0 ? i - 1 : 0];
        }
    }
};

std::vector<uint32_t> ByLargeImage(const Picture& picture, const Output& output) {
    std::vector<uint32_t> pixels(static_cast<size_t>(output.width) * output.height);
    platform::DrawSharpByLargeImage(picture.page.data(), PageWidth, picture.colours, output.width,
                                    output.height, output.factor,
                                    reinterpret_cast<uint8_t*>(pixels.data()), output.width * 4);
    return pixels;
}

// Draws what the page's area reaches.
void Redraw(platform::SharpScale& scale, const Picture& picture, std::vector<uint32_t>& pixels,
            const PixelArea& area) {
    scale.Draw(picture.page.data(), PageWidth, picture.colours,
               reinterpret_cast<uint8_t*>(pixels.data()), scale.Width() * 4, scale.Reach(area));
}

// The page's place in the outputs of the Linux window and the Windows
// window alike.
struct FitCase {
    int width, height;
    bool integer;
    PixelArea page;
    int factor;
};

TEST(FitPage, LargestFourByThreeOrWholeFactorCentred) {
    const FitCase cases[] = {
        {640, 480, false, {0, 0, 640, 480}, 0},        // the page as it is
        {1280, 960, false, {0, 0, 1280, 960}, 0},      // a whole factor
        {1024, 768, false, {0, 0, 1024, 768}, 2},      // up by 2, then down
        {872, 613, false, {28, 0, 844, 612}, 2},       // wider than 4:3
        {1024, 768, true, {192, 144, 832, 624}, 0},    // whole factors only
        {1920, 1080, true, {320, 60, 1600, 1020}, 0},  // 2, black around
        {300, 200, false, {18, 1, 282, 199}, 1},       // below the page
        {300, 200, true, {18, 1, 282, 199}, 0},        // no whole factor fits
        {3, 2, false, {1, 1, 1, 1}, 0},                // too small for a pixel
    };
    for (const FitCase& c : cases) {
        platform::PageFit fit = platform::FitPage(c.width, c.height, c.integer);
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.integer ? " integer" : " sharp"));
        EXPECT_EQ(fit.page.x0, c.page.x0);
        EXPECT_EQ(fit.page.y0, c.page.y0);
        EXPECT_EQ(fit.page.x1, c.page.x1);
        EXPECT_EQ(fit.page.y1, c.page.y1);
        EXPECT_EQ(fit.factor, c.factor);
    }
}

TEST(SharpScale, WholeOutputIsTheLargeImageFilteredDown) {
    std::mt19937 random(7);
    Picture picture(random);
    for (const Output& output : Outputs) {
        SCOPED_TRACE(testing::Message() << output.width << " x " << output.height);
        platform::SharpScale scale;
        scale.Configure(output.width, output.height, output.factor);
        std::vector<uint32_t> pixels(static_cast<size_t>(output.width) * output.height, 0);
        Redraw(scale, picture, pixels, {0, 0, PageWidth, PageHeight});
        EXPECT_EQ(pixels, ByLargeImage(picture, output));
        if (output.width == PageWidth * output.factor) {
            // A whole factor repeats each page pixel, unblended.
            for (int y = 0; y < output.height; ++y) {
                for (int x = 0; x < output.width; ++x) {
                    ASSERT_EQ(pixels[static_cast<size_t>(y) * output.width + x],
                              picture.colours[picture.page[static_cast<size_t>(y / output.factor) *
                                                               PageWidth +
                                                           x / output.factor]]);
                }
            }
        }
    }
}

TEST(SharpScale, RedrawingTheReachOfEachChangeGivesTheNewPicture) {
    // Changes at the corners and edges, a single pixel, a tile and a band;
    // then rows next to each other changed in one frame, redrawn last row
    // first.
    const std::vector<std::vector<PixelArea>> frames = {
        {{0, 0, 1, 1}},
        {{639, 479, 640, 480}},
        {{0, 200, 1, 201}},
        {{317, 0, 318, 1}},
        {{321, 233, 322, 234}},
        {{64, 48, 80, 64}},
        {{0, 470, 640, 480}},
        {{600, 100, 640, 300}},
        {{40, 101, 48, 102}, {32, 100, 56, 101}, {44, 99, 45, 100}}};
    for (const Output& output : Outputs) {
        SCOPED_TRACE(testing::Message() << output.width << " x " << output.height);
        std::mt19937 random(11);
        Picture picture(random);
        platform::SharpScale scale;
        scale.Configure(output.width, output.height, output.factor);
        std::vector<uint32_t> pixels(static_cast<size_t>(output.width) * output.height, 0);
        Redraw(scale, picture, pixels, {0, 0, PageWidth, PageHeight});
        for (const std::vector<PixelArea>& changes : frames) {
            for (const PixelArea& change : changes) {
                for (int y = change.y0; y < change.y1; ++y) {
                    for (int x = change.x0; x < change.x1; ++x) {
                        picture.page[static_cast<size_t>(y) * PageWidth + x] ^= 0x5A;
                    }
                }
            }
            for (const PixelArea& change : changes) {
                PixelArea reach = scale.Reach(change);
                ASSERT_LE(0, reach.x0);
                ASSERT_LE(reach.x1, output.width);
                ASSERT_LE(0, reach.y0);
                ASSERT_LE(reach.y1, output.height);
                Redraw(scale, picture, pixels, change);
            }
            ASSERT_EQ(pixels, ByLargeImage(picture, output))
                << "after the change at " << changes[0].x0 << ", " << changes[0].y0;
        }
    }
}

}  // namespace

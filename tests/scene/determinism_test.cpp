// The default polygons, frame by frame, must give the same pictures on every
// machine and every run: pinned fingerprints of frames 1, 100 and 1000 show
// any change in behaviour.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "build_settings.h"
#include "display/drawing_target.h"
#include "display/raster.h"
#include "scene/world.h"
#include "tests/support/frame_hash.h"

namespace {

struct PinnedFrames {
    uint64_t frame1;
    uint64_t frame100;
    uint64_t frame1000;
};

const std::map<std::string, PinnedFrames> Pinned = {
    {"polyhit-edges", {0xbcffa6f866dc143dull, 0xb9c75df462f2fc9dull, 0xba6338568070803dull}},
    {"polyhit-circles", {0xbcffa6f866dc143dull, 0xfebd851b639e727dull, 0x2c899cf9615b1b2dull}},
    {"polyhit-circles-shown",
     {0xd0f861a55c357069ull, 0xc0311073f0a52c09ull, 0xb582c5b5563c85c5ull}},
};

TEST(Determinism, DefaultPolygonsGiveThePinnedFrames) {
    std::string refusal;
    World world(POLYHIT_SOURCE_DIR "/data", &refusal);
    ASSERT_EQ(refusal, "");
    std::vector<unsigned char> page(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    std::map<int, uint64_t> seen;
    for (int frame = 1; frame <= 1000; ++frame) {
        world.Update();
        std::memset(page.data(), 0, page.size());
        lockedPixels = page.data();
        lockedPitch = ScreenWidth;
        world.Draw(page.data());
        lockedPixels = nullptr;
        if (frame == 1 || frame == 100 || frame == 1000) {
            seen[frame] = FrameHash(page.data(), page.size());
        }
    }
    const PinnedFrames& pinned = Pinned.at(ProgramName);
    // On a deliberate change of behaviour, these lines give the new pins.
    std::printf("%s: {0x%016llxull, 0x%016llxull, 0x%016llxull}\n", ProgramName,
                static_cast<unsigned long long>(seen[1]),
                static_cast<unsigned long long>(seen[100]),
                static_cast<unsigned long long>(seen[1000]));
    EXPECT_EQ(seen[1], pinned.frame1);
    EXPECT_EQ(seen[100], pinned.frame100);
    EXPECT_EQ(seen[1000], pinned.frame1000);
}

}  // namespace

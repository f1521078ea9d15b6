// The default polygons, frame by frame, must give the same pictures on every
// machine and every run: pinned fingerprints of frames 1, 100 and 1000 show
// any change in behaviour.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "accel/acceleration.h"
#include "build_settings.h"
#include "display/drawing_target.h"
#include "display/raster.h"
#include "scene/edge.h"
#include "scene/polygon.h"
#include "scene/world.h"
#include "tests/support/frame_hash.h"
#include "tests/support/scratch_dir.h"

namespace {

// The World drawn onto a cleared page, as a frame is, and its fingerprint.
uint64_t DrawnFrame(World& world, std::vector<unsigned char>& page) {
    std::memset(page.data(), 0, page.size());
    lockedPixels = page.data();
    lockedPitch = ScreenWidth;
    world.Draw(page.data());
    lockedPixels = nullptr;
    return FrameHash(page.data(), page.size());
}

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
    Accelerate(world);
    ASSERT_EQ(refusal, "");
    std::vector<unsigned char> page(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    std::map<int, uint64_t> seen;
    for (int frame = 1; frame <= 1000; ++frame) {
        world.Update();
        uint64_t drawn = DrawnFrame(world, page);
        if (frame == 1 || frame == 100 || frame == 1000) {
            seen[frame] = drawn;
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

// Eight outlines of 300 vertices on top of one another, so that they
// collide in most frames and move several times in one, with some frames
// updated three times before they are drawn: the moves kept for the next
// walk over the edges then overflow. Coordinates carry six decimals, so
// most moves round. The outlines come from the generator's raw numbers and
// no library function, so the files are the same everywhere. Pinned: the
// pictures of three frames and every end point, centre and velocity at the
// end.
TEST(Determinism, CollidingOutlinesGiveThePinnedFramesAndPositions) {
    ScratchDir folder;
    std::mt19937 random(2026);
    for (int k = 0; k < 8; ++k) {
        std::string text = "300\n";
        for (int i = 0; i < 300; ++i) {
            // Around a 100 x 80 rectangle, 75 points a side, each pushed
            // off the side by up to 4 pixels.
            int side = i / 75;
            int along = i % 75;
            long fraction = static_cast<long>(random() % 1000000);
            long push = static_cast<long>(random() % 4);
            long x = side == 0
                         ? along * 100 / 75
                         : (side == 1 ? 100 + push : (side == 2 ? 100 - along * 100 / 75 : -push));
            long y = side == 0 ? -push
                               : (side == 1 ? along * 80 / 75
                                            : (side == 2 ? 80 + push : 80 - along * 80 / 75));
            char line[64];
            std::snprintf(line, sizeof line, "%ld.%06ld %ld.%06ld\n", 200 + 25 * k + x, fraction,
                          180 + 9 * (k % 3) + y, 999999 - fraction);
            text += line;
        }
        folder.Write("poly" + std::to_string(k + 1) + ".txt", text);
    }
    std::string refusal;
    World world(folder.str().c_str(), &refusal);
    Accelerate(world);
    ASSERT_EQ(refusal, "");
    std::vector<unsigned char> page(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    std::vector<uint64_t> seen;
    for (int frame = 1; frame <= 300; ++frame) {
        int updates = frame % 7 == 3 ? 3 : 1;
        for (int u = 0; u < updates; ++u) {
            world.Update();
        }
        uint64_t drawn = DrawnFrame(world, page);
        if (frame == 1 || frame == 100 || frame == 300) {
            seen.push_back(drawn);
        }
    }
    world.Update();
    std::vector<double> state;
    Visit<Polygon>(world.polygons, [&](Polygon* p) {
        state.insert(state.end(), {p->velocity->x, p->velocity->y, p->boundingCircle->centre->x,
                                   p->boundingCircle->centre->y});
        Visit<Edge>(p->edges, [&](Edge* e) {
            state.insert(state.end(), {e->start.x, e->start.y, e->end.x, e->end.y});
        });
    });
    seen.push_back(FrameHash(reinterpret_cast<const unsigned char*>(state.data()),
                             state.size() * sizeof(double)));
    const std::map<std::string, std::vector<uint64_t>> pinned = {
        {"polyhit-edges",
         {0x3f97916f6c2f2725ull, 0x2ba4a75855960fbdull, 0x636ae49918085955ull,
          0x85a9bd816ca4b1d4ull}},
        {"polyhit-circles",
         {0x3f97916f6c2f2725ull, 0xa7a06707ae23bbcdull, 0x6d2d806c572b201dull,
          0xd10875f55dd16501ull}},
        {"polyhit-circles-shown",
         {0x1ca0c21524e407dcull, 0x5450a970d644f2b0ull, 0x724f9babbff5e499ull,
          0xd10875f55dd16501ull}},
    };
    std::printf("%s: {0x%016llxull, 0x%016llxull, 0x%016llxull, 0x%016llxull}\n", ProgramName,
                static_cast<unsigned long long>(seen[0]), static_cast<unsigned long long>(seen[1]),
                static_cast<unsigned long long>(seen[2]), static_cast<unsigned long long>(seen[3]));
    EXPECT_EQ(seen, pinned.at(ProgramName));
}

}  // namespace

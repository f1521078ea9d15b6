// The one exactness check of the acceleration layer: a scene run twice,
// frame by frame, by a World with the layer and a World without, must give
// the same page and the same velocities, edge end points and circle
// centres, bit for bit. Usable without GoogleTest (the fuzz targets use it).
#pragma once

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "accel/acceleration.h"
#include "display/drawing_target.h"
#include "display/raster.h"
#include "scene/edge.h"
#include "scene/polygon.h"
#include "scene/world.h"

// Two Worlds of one folder, the first with the layer, the second without.
class TwinWorlds {
  public:
    explicit TwinWorlds(const std::string& directory)
        : fast(directory.c_str(), &fastRefusal), plain(directory.c_str(), &plainRefusal) {
        Accelerate(fast, true);
    }

    // The refusal of both, or a line saying that they differ.
    std::string Refusal() const {
        if (fastRefusal != plainRefusal) {
            return "refusals differ: \"" + fastRefusal + "\" and \"" + plainRefusal + "\"";
        }
        return fastRefusal;
    }

    // Frame number frame as the shell runs it, in both: updates, then the
    // page cleared and drawn, each World into its own page of the given
    // pitch (pitch * ScreenHeight bytes). Empty when both agree; otherwise
    // one line saying what differed first.
    std::string Frame(int frame, unsigned char* fastPage, unsigned char* plainPage,
                      int32_t pitch = ScreenWidth, int updates = 1) {
        for (int i = 0; i < updates; ++i) {
            fast.Update();
            plain.Update();
        }
        size_t bytes = static_cast<size_t>(pitch) * ScreenHeight;
        Draw(fast, fastPage, pitch, bytes);
        Draw(plain, plainPage, pitch, bytes);
        StateInto(fast, fastState_);
        StateInto(plain, plainState_);
        std::ostringstream what;
        if (!SameBits(fastState_, plainState_)) {
            what << "frame " << frame << ": positions or velocities differ";
            return what.str();
        }
        if (std::memcmp(fastPage, plainPage, bytes) != 0) {
            size_t i = 0;
            while (fastPage[i] == plainPage[i]) {
                ++i;
            }
            what << "frame " << frame << ": pixel (" << i % static_cast<size_t>(pitch) << ", "
                 << i / static_cast<size_t>(pitch) << ") is " << int{fastPage[i]}
                 << " with the layer and " << int{plainPage[i]} << " without";
            return what.str();
        }
        return "";
    }

    // Every velocity, circle centre and edge end point, polygon by polygon,
    // into values (its storage kept from frame to frame, so that long runs
    // do not churn the allocator).
    static void StateInto(World& world, std::vector<double>& values) {
        values.clear();
        Visit<Polygon>(world.polygons, [&](Polygon* p) {
            values.insert(values.end(),
                          {p->velocity->x, p->velocity->y, p->boundingCircle->centre->x,
                           p->boundingCircle->centre->y});
            Visit<Edge>(p->edges, [&](Edge* e) {
                values.insert(values.end(), {e->start.x, e->start.y, e->end.x, e->end.y});
            });
        });
    }

    std::string fastRefusal;
    std::string plainRefusal;
    World fast;
    World plain;

  private:
    std::vector<double> fastState_;
    std::vector<double> plainState_;

    static void Draw(World& world, unsigned char* page, int32_t pitch, size_t bytes) {
        std::memset(page, 0, bytes);
        lockedPixels = page;
        lockedPitch = pitch;
        world.Draw(page);
        lockedPixels = nullptr;
    }
    // Bit for bit, so that -0 and 0 differ, and a NaN equals itself.
    static bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
    }
};

// Runs the scene in directory for the given frames with the layer on and
// off. Empty when both agree on every frame; otherwise one line naming the
// first frame and what differed. With updatesEvery k > 0, every k-th frame
// updates twice before it draws, as a frame after a skipped one does.
inline std::string AccelerationDifference(const std::string& directory, int frames,
                                          int32_t pitch = ScreenWidth, int updatesEvery = 0) {
    TwinWorlds twins(directory);
    std::string refusal = twins.Refusal();
    if (refusal != twins.fastRefusal) {
        return refusal;
    }
    if (refusal.empty() && twins.fast.acceleration == nullptr) {
        return "the World made with the layer has none";
    }
    std::vector<unsigned char> fastPage(static_cast<size_t>(pitch) * ScreenHeight);
    std::vector<unsigned char> plainPage(fastPage.size());
    for (int frame = 1; frame <= frames; ++frame) {
        int updates = updatesEvery > 0 && frame % updatesEvery == 0 ? 2 : 1;
        std::string what = twins.Frame(frame, fastPage.data(), plainPage.data(), pitch, updates);
        if (!what.empty()) {
            return what;
        }
    }
    return "";
}

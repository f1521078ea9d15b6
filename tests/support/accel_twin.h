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

#include "display/drawing_target.h"
#include "display/raster.h"
#include "scene/edge.h"
#include "scene/polygon.h"
#include "scene/world.h"

namespace twin {

// Every velocity, circle centre and edge end point, polygon by polygon.
inline std::vector<double> StateOf(World& world) {
    std::vector<double> values;
    Visit<Polygon>(world.polygons, [&](Polygon* p) {
        values.insert(values.end(), {p->velocity->x, p->velocity->y, p->boundingCircle->centre->x,
                                     p->boundingCircle->centre->y});
        Visit<Edge>(p->edges, [&](Edge* e) {
            values.insert(values.end(), {e->start.x, e->start.y, e->end.x, e->end.y});
        });
    });
    return values;
}

// Bit for bit, so that -0 and 0 differ, and a NaN equals itself.
inline bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// One frame as the shell runs it: the update, then the page cleared and
// drawn with the given pitch (a page of pitch * ScreenHeight bytes).
inline void Frame(World& world, std::vector<unsigned char>& page, int32_t pitch) {
    world.Update();
    std::fill(page.begin(), page.end(), 0);
    lockedPixels = page.data();
    lockedPitch = pitch;
    world.Draw(page.data());
    lockedPixels = nullptr;
}

}  // namespace twin

// Runs the scene in directory for the given frames with the layer on and
// off. Empty when both agree on every frame; otherwise one line naming the
// first frame and what differed. Both Worlds must read the files alike.
inline std::string AccelerationDifference(const std::string& directory, int frames,
                                          int32_t pitch = ScreenWidth) {
    std::string fastRefusal;
    std::string plainRefusal;
    World fast(directory.c_str(), &fastRefusal, true);
    World plain(directory.c_str(), &plainRefusal, false);
    if (fastRefusal != plainRefusal) {
        return "refusals differ: \"" + fastRefusal + "\" and \"" + plainRefusal + "\"";
    }
    if (fast.acceleration == nullptr && fastRefusal.empty()) {
        return "the accelerated World has no acceleration layer";
    }
    std::vector<unsigned char> fastPage(static_cast<size_t>(pitch) * ScreenHeight);
    std::vector<unsigned char> plainPage(fastPage.size());
    for (int frame = 1; frame <= frames; ++frame) {
        twin::Frame(fast, fastPage, pitch);
        twin::Frame(plain, plainPage, pitch);
        std::ostringstream what;
        if (!twin::SameBits(twin::StateOf(fast), twin::StateOf(plain))) {
            what << "frame " << frame << ": positions or velocities differ";
            return what.str();
        }
        if (std::memcmp(fastPage.data(), plainPage.data(), fastPage.size()) == 0) {
            continue;
        }
        for (size_t i = 0; i < fastPage.size(); ++i) {
            if (fastPage[i] != plainPage[i]) {
                what << "frame " << frame << ": pixel (" << i % static_cast<size_t>(pitch) << ", "
                     << i / static_cast<size_t>(pitch) << ") is " << int{fastPage[i]}
                     << " with the layer and " << int{plainPage[i]} << " without";
                return what.str();
            }
        }
    }
    return "";
}

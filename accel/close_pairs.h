// Nearly parallel edges of two polygons: while their boxes are apart,
// only such edges can pass SegmentsCross, by rounding (OnlyFarFromParallel
// tells the node pairs whose edges cannot). For the builds of two trees,
// ClosePairs lists every pair of their edges whose lines are close enough
// to pass it with their boxes more than FarGap of the two polygons' extent
// apart, so that a search may test the list and look no farther than that.
// It lists nothing and says so when the pairs, or the candidates to
// measure, are too many. Only for trees that hold by translation, whose
// coordinates stay below 2^53 of their finest bit.
#pragma once

#include <cstdint>
#include <vector>

#include "accel/edge_tree.h"
#include "geometry/direction_cone.h"

namespace crossing {

constexpr double Unit = 1.1102230246251565e-16;  // 2^-53

// Between boxes that do not meet, SegmentsCross holds only through
// rounding, and only for nearly parallel edges. A crossing would need one
// of the four orientations to take the wrong sign, so an end point within
// 8u S of the other edge's line (u the unit roundoff, S the boxes' extent);
// and either the other edge's line truly parts this edge's ends, meeting it
// at least the gap G between the boxes away from that end point, or an end
// point of each lies that close to the other's line, the two at least G
// apart. Either way the lines' angle has a sine of at most 16u S / G: edges
// whose directions differ by more cannot pass it.
inline bool OnlyFarFromParallel(const lines::Cone& a, const lines::Cone& b, const Box& boxA,
                                const Box& boxB) {
    double gap = Gap(boxA, boxB);
    if (!(gap > 0)) {
        return false;
    }
    return lines::ConesApart(
        a, b, 16 * Unit * Extent(Union(boxA, boxB)) / gap * 1.01 + lines::SineMargin);
}

// Edges whose boxes lie more than FarGap of the two polygons' extent apart
// pass SegmentsCross only if their lines' angle has a sine below the bound
// of OnlyFarFromParallel at that gap. Such nearly parallel pairs are few in
// most scenes, so they are listed once for a pair of builds and tested
// directly, and the search then sets aside every node pair farther apart
// than that: it only looks where the two polygons nearly meet.
constexpr double FarGap = 0x1p-20;

// The close pairs of two builds, as kept between frames.
struct ClosePairList {
    uint64_t ownBuild = 0;  // the builds the list is about
    uint64_t partnerBuild = 0;
    bool listed = false;          // false: too many close pairs to list
    std::vector<uint32_t> close;  // own edge, partner edge, ...
};

// The close pairs of the two builds, an edge of a and one of b by turns,
// listed afresh when the list is about other builds; or nullptr when they
// are too many, and the search must take the pair as a whole.
const std::vector<uint32_t>* ClosePairs(const EdgeTree& a, const EdgeTree& b, ClosePairList& list);

}  // namespace crossing

#include "accel/close_pairs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "scene/polygon_input.h"

namespace crossing {

using lines::LineAngle;
using lines::Pi;
using lines::SineMargin;

namespace {

// The bound of OnlyFarFromParallel for boxes FarGap apart: lines at a
// wider angle cannot pass SegmentsCross there.
constexpr double FarSine = 16 * Unit / FarGap * 1.02 + SineMargin;
// Lines at least an angle T apart have a sine above T * 2 / pi (up to a
// right angle): the pairs within this angle are listed.
constexpr double CloseAngle = FarSine * (Pi / 2) * 1.001;
// The close pairs are found from each build's line angles, sorted once and
// kept in single precision beside the edge: pairs within CloseAngle in
// single precision, with room for its rounding, are measured again in
// double precision, and listed if within CloseAngle plus the rounding of
// atan2 (a few units in the last place; this is far more).
constexpr double AngleRounding = 1e-14;
constexpr double SingleRounding = 4e-7;  // two roundings of an angle below pi to float
// More close pairs than this are not listed (the tree then searches the
// pair as a whole), nor are more candidates measured than this many a
// sorted angle.
constexpr size_t CloseLimit = 8192;
constexpr size_t CandidatesPerAngle = 8;

// An edge's line angle in single precision, and whether the edge is level
// or upright. Two level edges (or two upright ones) never pass
// SegmentsCross: the ends of the one have one and the same difference in y
// from the other's line, and the other's own difference in y is exactly 0,
// so both orientations come out the same. (Listed pairs are of polygons
// that only translate, whose coordinates stay below 2^53, so no difference
// overflows to make an orientation NaN.)
static_assert(MaxVertexCount < (1 << 30), "an edge's number fits in 30 bits");
struct Direction {
    float angle;
    uint32_t edge : 30;
    uint32_t kind : 2;  // Slanted, Level or Upright
};

constexpr uint32_t Slanted = 0;
constexpr uint32_t Level = 1;
constexpr uint32_t Upright = 2;

// The line angles of one build's edges, sorted by angle and kind, so that
// the level edges (all at angle 0) and the upright ones (at pi / 2) each
// stand together: [begin[kind], end[kind]). The two last sorted are kept,
// so that a polygon asked about its partners one after the other is sorted
// once. Per thread, since the scene's objects are.
struct SortedAngles {
    uint64_t build = 0;
    std::vector<Direction> directions;
    size_t begin[3] = {0, 0, 0};
    size_t end[3] = {0, 0, 0};
};

// The sorted angles of the tree, keeping those of the build `keep` if held.
const SortedAngles& DirectionsOf(const EdgeTree& tree, uint64_t keep) {
    thread_local SortedAngles kept[2];
    for (const SortedAngles& sorted : kept) {
        if (sorted.build == tree.build) {
            return sorted;
        }
    }
    SortedAngles& sorted = kept[kept[0].build == keep ? 1 : 0];
    sorted.build = tree.build;
    std::vector<Direction>& directions = sorted.directions;
    directions.clear();
    for (uint32_t edge : tree.order) {
        const Edge& e = tree.edges[edge];
        uint32_t kind = e.start.y == e.end.y ? Level : (e.start.x == e.end.x ? Upright : Slanted);
        directions.push_back(Direction{static_cast<float>(LineAngle(e.start, e.end)), edge, kind});
    }
    std::sort(directions.begin(), directions.end(), [](const Direction& x, const Direction& y) {
        return x.angle < y.angle || (x.angle == y.angle && x.kind < y.kind);
    });
    for (uint32_t kind : {Level, Upright}) {
        auto of = [kind](const Direction& d) { return d.kind == kind; };
        auto first = std::find_if(directions.begin(), directions.end(), of);
        auto last = std::find_if_not(first, directions.end(), of);
        sorted.begin[kind] = static_cast<size_t>(first - directions.begin());
        sorted.end[kind] = static_cast<size_t>(last - directions.begin());
    }
    return sorted;
}

// Lists in list.close every pair of an edge of a and one of b whose lines
// lie within CloseAngle of each other, around the half turn too, but for
// pairs of level or of upright edges; false when there are too many pairs
// or candidates.
bool ListClosePairs(const EdgeTree& a, const EdgeTree& b, ClosePairList& list) {
    const std::vector<Direction>& first = DirectionsOf(a, b.build).directions;
    const SortedAngles& sortedSecond = DirectionsOf(b, a.build);
    const std::vector<Direction>& second = sortedSecond.directions;
    list.close.clear();
    constexpr double Within = CloseAngle + AngleRounding;
    constexpr double Coarse = Within + SingleRounding;
    size_t candidates = CandidatesPerAngle * (first.size() + second.size()) + 64 * CloseLimit;
    auto consider = [&](const Direction& x, const Direction& y) {
        double gap = std::fabs(LineAngle(a.edges[x.edge].start, a.edges[x.edge].end) -
                               LineAngle(b.edges[y.edge].start, b.edges[y.edge].end));
        if (std::min(gap, Pi - gap) <= Within) {
            list.close.push_back(x.edge);
            list.close.push_back(y.edge);
        }
        return list.close.size() <= 2 * CloseLimit && --candidates != 0;
    };
    // The second list's angles within Coarse of `at`, from `from` on, but
    // for those of x's own kind if it is level or upright.
    auto scan = [&](const Direction& x, double at, size_t from) {
        size_t skipFrom = x.kind == Slanted ? second.size() : sortedSecond.begin[x.kind];
        size_t skipTo = x.kind == Slanted ? 0 : sortedSecond.end[x.kind];
        for (size_t j = from; j < second.size() && second[j].angle <= at + Coarse; ++j) {
            if (j >= skipFrom && j < skipTo) {
                j = skipTo - 1;
                continue;
            }
            if (!consider(x, second[j])) {
                return false;
            }
        }
        return true;
    };
    size_t low = 0;
    for (const Direction& x : first) {
        double at = x.angle;
        while (low < second.size() && second[low].angle < at - Coarse) {
            ++low;
        }
        if (!scan(x, at, low)) {
            return false;
        }
        // Near either end of the half turn, the lines near the other end.
        if (at < Coarse) {
            auto from =
                std::lower_bound(second.begin(), second.end(), at + Pi - Coarse,
                                 [](const Direction& d, double value) { return d.angle < value; });
            if (!scan(x, at + Pi, static_cast<size_t>(from - second.begin()))) {
                return false;
            }
        }
        if (at > Pi - Coarse && !scan(x, at - Pi, 0)) {
            return false;
        }
    }
    return true;
}

}  // namespace

const std::vector<uint32_t>* ClosePairs(const EdgeTree& a, const EdgeTree& b, ClosePairList& list) {
    if (list.ownBuild != a.build || list.partnerBuild != b.build) {
        list.ownBuild = a.build;
        list.partnerBuild = b.build;
        list.listed = ListClosePairs(a, b, list);
        if (!list.listed) {
            std::vector<uint32_t>().swap(list.close);
        }
    }
    return list.listed ? &list.close : nullptr;
}

}  // namespace crossing

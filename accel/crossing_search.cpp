#include "accel/crossing_search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "accel/close_pairs.h"
#include "accel/edge_tree.h"
#include "accel/pair_notes.h"
#include "geometry/direction_cone.h"
#include "geometry/orientation.h"
#include "geometry/segment_crossing.h"
#include "scene/edge.h"
#include "scene/outline_arena.h"
#include "scene/polygon.h"

using crossing::AsCone;
using crossing::Box;
using crossing::BuildTree;
using crossing::ClosePairs;
using crossing::EdgeTree;
using crossing::Extent;
using crossing::FarGap;
using crossing::FollowEdges;
using crossing::Gap;
using crossing::LeafEdges;
using crossing::Moved;
using crossing::OnlyFarFromParallel;
using crossing::PairNote;
using crossing::StillHolds;
using crossing::TreeNode;
using crossing::Union;
using lines::ArcsClear;
using lines::ClearOfArc;
using lines::Cone;
using lines::SineMargin;

// What the search keeps about one polygon between calls: the tree over its
// edges, read from the polygon's outline, and its notes about its partners.
struct EdgeIndex {
    const Polygon* polygon = nullptr;
    // How often the polygon has moved, as told by NoteMove.
    uint32_t moves = 0;
    uint64_t identity = 0;  // never shared with another index
    bool built = false;
    uint32_t builtAt = 0;
    // The polygon's move count when the index was last brought up to
    // date: while it stands, nothing has moved since, and the index is up
    // to date as it is.
    bool prepared = false;
    uint32_t preparedAt = 0;
    EdgeTree tree;
    // The search's pending node pairs, kept so that it does not allocate
    // once it has run.
    std::vector<uint32_t> pending;
    crossing::PairNotes notes;
};

namespace {

uint64_t NextIdentity() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}

// Brings the polygon's index up to date.
__attribute__((noinline)) EdgeIndex& Prepare(EdgeIndex& index) {
    const Polygon& polygon = *index.polygon;
    EdgeTree& tree = index.tree;
    index.prepared = true;
    index.preparedAt = index.moves;
    tree.edges = polygon.outline != nullptr ? polygon.outline->edges() : nullptr;
    tree.count = polygon.outline != nullptr ? polygon.outline->edgeCount() : 0;
    bool current =
        index.built &&
        (index.builtAt == index.moves ||
         (tree.count != 0 && StillHolds(tree, *polygon.velocity, index.moves - index.builtAt)));
    if (!current && tree.count != 0) {
        BuildTree(tree, *polygon.velocity);
        index.built = true;
        index.builtAt = index.moves;
    }
    if (!tree.nodes.empty()) {
        FollowEdges(tree);
    }
    return index;
}

// Whether the index holds the polygon's edges as they are now: nothing
// has moved since it was last brought up to date.
bool UpToDate(const EdgeIndex& index) {
    return index.prepared && index.preparedAt == index.moves;
}

// The index, up to date.
EdgeIndex& Current(EdgeIndex& index) {
    if (UpToDate(index)) {
        return index;
    }
    return Prepare(index);
}

// Whether every orientation SegmentsCross computes between edges of two
// polygons that only translate, within `both` (the box of the two where
// they are now), has its exact sign or is 0. Their coordinates are
// multiples of the finer of their finest bits, g, and stay so under whole-
// pixel moves; while no two differ by 2^52 g (a bound below the 2^53 g a
// double holds, for the rounding of this test), every difference
// Orientation takes is exact. The rest keeps their order: rounding a product is
// monotonic, and the difference of two doubles has the sign of their exact
// difference. SegmentsCross rejects an orientation of 0, so it then reports
// only proper crossings, which edges whose boxes are apart never have.
bool OrientationsExact(const EdgeTree& a, const EdgeTree& b, const Box& both) {
    double span = std::max(both.maxX - both.minX, both.maxY - both.minY);
    return span <= 0x1p52 * std::min(a.grid, b.grid);
}

// Whether two polygons, their trees up to date, have no crossing for
// certain: their orientations are exact and their boxes apart.
bool Apart(const EdgeTree& a, const EdgeTree& b) {
    if (!a.translatable || !b.translatable || a.nodes.empty() || b.nodes.empty()) {
        return false;
    }
    return Gap(a.now, b.now) > 0 && OrientationsExact(a, b, Union(a.now, b.now));
}

// The directions from any point of `from` to any point of `to`: the arc
// between two corners of the box of their differences, when that box
// leaves out the origin. False when the boxes meet.
bool DirectionsBetween(const Box& from, const Box& to, double arc[4]) {
    double xLow = to.minX - from.maxX;
    double xHigh = to.maxX - from.minX;
    double yLow = to.minY - from.maxY;
    double yHigh = to.maxY - from.minY;
    double lowX = 0;
    double lowY = 0;
    double highX = 0;
    double highY = 0;
    if (xLow > 0) {  // to the right: from the lowest to the highest corner
        lowX = yLow < 0 ? xLow : xHigh;
        lowY = yLow;
        highX = yHigh > 0 ? xLow : xHigh;
        highY = yHigh;
    } else if (xHigh < 0) {  // to the left
        lowX = yHigh > 0 ? xHigh : xLow;
        lowY = yHigh;
        highX = yLow < 0 ? xHigh : xLow;
        highY = yLow;
    } else if (yLow > 0) {  // below, across the vertical through the origin
        lowX = xHigh;
        lowY = yLow;
        highX = xLow;
        highY = yLow;
    } else if (yHigh < 0) {  // above
        lowX = xLow;
        lowY = yHigh;
        highX = xHigh;
        highY = yHigh;
    } else {
        return false;
    }
    arc[0] = lowX;
    arc[1] = lowY;
    arc[2] = highX;
    arc[3] = highY;
    return true;
}

// Whether no line through an edge of a cone's node reaches the other box:
// every such edge then has the whole other box on one side, by more than
// the orientation test's rounding, so SegmentsCross rejects every pair of
// it with an edge in that box. True when the cone and the arc of
// directions between the boxes are clear of each other.
bool LinesMiss(const Cone& cone, const double arc[4]) {
    if (cone.any) {
        return false;
    }
    return ArcsClear(cone.lowX, cone.lowY, cone.highX, cone.highY, arc[0], arc[1], arc[2], arc[3],
                     SineMargin);
}

// Whether an edge of one leaf crosses an edge of the other. Between
// boxes apart (separated, with the arc of directions between them), an
// edge whose own line misses the other box is left out first, as a cone
// of one direction; then the ends of the other's edges against each edge's
// line, and SegmentsCross for those that straddle it: the orientations
// are SegmentsCross's own, so a pair set aside here it would reject.
bool LeavesCross(const EdgeTree& a, const TreeNode& leafA, const EdgeTree& b, const TreeNode& leafB,
                 const double* arc) {
    // The edges of b's leaf that can still be crossed, at most LeafEdges,
    // their end points side by side.
    double startX[LeafEdges];
    double startY[LeafEdges];
    double endX[LeafEdges];
    double endY[LeafEdges];
    uint32_t kept = 0;
    for (uint32_t j = leafB.first; j < leafB.first + leafB.count; ++j) {
        const Edge& edge = b.edges[b.order[j]];
        double dx = edge.end.x - edge.start.x;
        double dy = edge.end.y - edge.start.y;
        if (arc == nullptr || !ClearOfArc(arc[0], arc[1], arc[2], arc[3], dx, dy)) {
            startX[kept] = edge.start.x;
            startY[kept] = edge.start.y;
            endX[kept] = edge.end.x;
            endY[kept] = edge.end.y;
            ++kept;
        }
    }
    if (kept == 0) {
        return false;
    }
    for (uint32_t i = leafA.first; i < leafA.first + leafA.count; ++i) {
        const Edge& edgeA = a.edges[a.order[i]];
        const Vec2 p = edgeA.start;
        const Vec2 q = edgeA.end;
        double dx = q.x - p.x;
        double dy = q.y - p.y;
        if (arc != nullptr && ClearOfArc(arc[0], arc[1], arc[2], arc[3], dx, dy)) {
            continue;
        }
        // Which candidates have their ends on both sides of this edge's
        // line, all found before any is tested, so the loop has no exit.
        uint32_t straddling = 0;
        for (uint32_t j = 0; j < kept; ++j) {
            double startArea = Orientation(p.x, p.y, q.x, q.y, startX[j], startY[j]);
            double endArea = Orientation(p.x, p.y, q.x, q.y, endX[j], endY[j]);
            bool parts = (startArea < 0 && endArea > 0) || (startArea > 0 && endArea < 0);
            straddling |= static_cast<uint32_t>(parts) << j;
        }
        for (; straddling != 0; straddling &= straddling - 1) {
            uint32_t j = static_cast<uint32_t>(__builtin_ctz(straddling));
            if (SegmentsCross(p, q, Vec2(startX[j], startY[j]), Vec2(endX[j], endY[j]))) {
                return true;
            }
        }
    }
    return false;
}

// Two node pairs onto the pending ones, without the general insertion's
// work for a range of any length.
void PushPairs(std::vector<uint32_t>& pending, const std::array<uint32_t, 4>& pairs) {
    size_t at = pending.size();
    pending.resize(at + pairs.size());
    std::copy(pairs.begin(), pairs.end(), pending.begin() + static_cast<std::ptrdiff_t>(at));
}

// The search itself, from the two roots down, with the node pairs still to
// look at kept in pending.
bool SearchCrossing(const EdgeTree& mine, const EdgeTree& theirs, PairNote& note,
                    std::vector<uint32_t>& pending) {
    // Node pairs farther apart than this are set aside.
    double setAsideBeyond = HUGE_VAL;
    if (mine.translatable && theirs.translatable) {
        const Box& rootA = mine.now;
        const Box& rootB = theirs.now;
        if (OrientationsExact(mine, theirs, Union(rootA, rootB))) {
            setAsideBeyond = 0;
        } else if (const std::vector<uint32_t>* close = ClosePairs(mine, theirs, note.close)) {
            for (size_t k = 0; k < close->size(); k += 2) {
                const Edge& edgeA = mine.edges[(*close)[k]];
                const Edge& edgeB = theirs.edges[(*close)[k + 1]];
                if (SegmentsCross(edgeA.start, edgeA.end, edgeB.start, edgeB.end)) {
                    return true;
                }
            }
            setAsideBeyond = FarGap * Extent(Union(rootA, rootB));
        }
        if (Gap(rootA, rootB) > setAsideBeyond) {
            return false;  // the roots are set aside, as the search would
        }
    }
    // Node pairs still to look at, two indices each, deepest last.
    pending.clear();
    pending.push_back(0);
    pending.push_back(0);
    while (!pending.empty()) {
        uint32_t nodeB = pending.back();
        pending.pop_back();
        uint32_t nodeA = pending.back();
        pending.pop_back();
        const TreeNode& na = mine.nodes[nodeA];
        const TreeNode& nb = theirs.nodes[nodeB];
        // Rounding is monotonic, so the moved boxes still hold the edges.
        Box boxA = Moved(na.box, mine.shiftX, mine.shiftY);
        Box boxB = Moved(nb.box, theirs.shiftX, theirs.shiftY);
        if (Gap(boxA, boxB) > setAsideBeyond) {
            continue;
        }
        double arc[4];
        bool apart = DirectionsBetween(boxA, boxB, arc);
        if (apart) {
            Cone coneA = AsCone(na.cone);
            Cone coneB = AsCone(nb.cone);
            if (LinesMiss(coneA, arc) || LinesMiss(coneB, arc) ||
                OnlyFarFromParallel(coneA, coneB, boxA, boxB)) {
                continue;
            }
        }
        bool leafA = na.left == 0;
        bool leafB = nb.left == 0;
        if (leafA && leafB) {
            if (LeavesCross(mine, na, theirs, nb, apart ? arc : nullptr)) {
                return true;
            }
            continue;
        }
        // Split the larger node, so that the two stay alike in size.
        if (leafB || (!leafA && Extent(boxA) >= Extent(boxB))) {
            PushPairs(pending, {na.right, nodeB, na.left, nodeB});
        } else {
            PushPairs(pending, {nodeA, nb.right, nodeA, nb.left});
        }
    }
    return false;
}

// A pair's two indices, the index made first in front: SegmentsCross is
// symmetric, so the pair is searched and noted one way round whichever way
// it is asked, by the index made first.
struct OrderedPair {
    EdgeIndex* first;
    EdgeIndex* second;
};

OrderedPair Ordered(EdgeIndex* a, EdgeIndex* b) {
    if (b->identity < a->identity) {
        return {b, a};
    }
    return {a, b};
}

// The whole question, with each index brought up to date first.
[[gnu::noinline]] bool SearchedAnswer(EdgeIndex& a, EdgeIndex& b) {
    // An index already up to date is returned as it is, so a pair asked
    // the second way round in a frame costs little more than its note.
    EdgeIndex& mine = Current(a);
    EdgeIndex& theirs = Current(b);
    if (mine.tree.nodes.empty() || theirs.tree.nodes.empty() || Apart(mine.tree, theirs.tree)) {
        return false;  // most pairs lie apart
    }
    OrderedPair pair = Ordered(&mine, &theirs);
    PairNote& note = pair.first->notes.About(pair.second->identity);
    if (!note.answered || note.ownMoves != pair.first->moves ||
        note.partnerMoves != pair.second->moves) {
        note.crossing =
            SearchCrossing(pair.first->tree, pair.second->tree, note, pair.first->pending);
        note.answered = true;
        note.ownMoves = pair.first->moves;
        note.partnerMoves = pair.second->moves;
    }
    return note.crossing;
}

}  // namespace

EdgeIndex* NewEdgeIndex(const Polygon& polygon) {
    auto* index = new EdgeIndex();
    // Each step of the search splits one node of a pair, so the pending
    // pairs never outnumber the two trees' depths together, and a tree
    // halves its edges at each level (no deeper than 33): room for 64
    // levels each at once, so that a search allocates nothing.
    index->pending.reserve(2 * (64 + 64 + 1));
    index->polygon = &polygon;
    index->identity = NextIdentity();
    return index;
}

void EdgeIndexDeleter::operator()(EdgeIndex* index) const {
    delete index;
}

void NoteMove(EdgeIndex& index) {
    ++index.moves;
}

bool AnyEdgesCross(EdgeIndex& a, EdgeIndex& b) {
    // Most pairs lie apart, and by the second question of a frame both
    // indices are up to date: that answer is found here, with nothing
    // kept for the rest, which follows out of line.
    if (UpToDate(a) && UpToDate(b) && Apart(a.tree, b.tree)) {
        return false;
    }
    return SearchedAnswer(a, b);
}

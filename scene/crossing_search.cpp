#include "scene/crossing_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/segment_crossing.h"
#include "scene/edge.h"
#include "scene/polygon.h"

namespace {

// Edges per leaf of the box tree: few enough that a leaf costs little,
// many enough that the tree stays shallow.
constexpr size_t LeafEdges = 8;

struct Box {
    double minX;
    double minY;
    double maxX;
    double maxY;
};

Box Union(const Box& a, const Box& b) {
    return Box{std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
               std::max(a.maxY, b.maxY)};
}

// What is kept about one polygon's edges between calls: their end points
// (the edges' own objects), and, as of the polygon's last move, their
// coordinates side by side and boxes over runs of consecutive edges, which
// lie close together: level 0 holds one box per leaf, each level above one
// box per two below. Rebuilt only after the polygon has moved, so a polygon
// tested against seven others in a frame is gone over once.
struct EdgeIndex {
    bool gathered = false;
    uint32_t builtAt = 0;
    bool built = false;
    std::vector<const Vec2*> starts;
    std::vector<const Vec2*> ends;
    std::vector<double> startX;
    std::vector<double> startY;
    std::vector<double> endX;
    std::vector<double> endY;
    std::vector<Box> nodes;
    std::vector<size_t> levelStart;  // first node of each level, leaves first
    std::vector<size_t> levelCount;

    size_t size() const { return starts.size(); }
};

void FreeIndex(void* index) {
    delete static_cast<EdgeIndex*>(index);
}

// The edges of no length are left out: every orientation against an edge
// whose ends coincide is exactly 0 for finite points, so SegmentsCross
// rejects all its pairs. Both ends of such an edge move by the same steps,
// so it keeps no length.
void GatherEdges(Polygon& polygon, EdgeIndex& index) {
    Visit<Edge>(polygon.edges, [&](Edge* edge) {
        if (edge->start->x == edge->end->x && edge->start->y == edge->end->y) {
            return;
        }
        index.starts.push_back(edge->start);
        index.ends.push_back(edge->end);
    });
    index.gathered = true;
}

void Rebuild(EdgeIndex& index) {
    size_t count = index.size();
    index.startX.resize(count);
    index.startY.resize(count);
    index.endX.resize(count);
    index.endY.resize(count);
    for (size_t i = 0; i < count; ++i) {
        index.startX[i] = index.starts[i]->x;
        index.startY[i] = index.starts[i]->y;
        index.endX[i] = index.ends[i]->x;
        index.endY[i] = index.ends[i]->y;
    }
    index.nodes.clear();
    index.levelStart.clear();
    index.levelCount.clear();
    size_t leaves = (count + LeafEdges - 1) / LeafEdges;
    index.levelStart.push_back(0);
    index.levelCount.push_back(leaves);
    for (size_t leaf = 0; leaf < leaves; ++leaf) {
        size_t first = leaf * LeafEdges;
        size_t last = std::min(count, first + LeafEdges);
        Box box{index.startX[first], index.startY[first], index.startX[first], index.startY[first]};
        for (size_t i = first; i < last; ++i) {
            box = Union(box, Box{std::min(index.startX[i], index.endX[i]),
                                 std::min(index.startY[i], index.endY[i]),
                                 std::max(index.startX[i], index.endX[i]),
                                 std::max(index.startY[i], index.endY[i])});
        }
        index.nodes.push_back(box);
    }
    while (index.levelCount.back() > 1) {
        size_t below = index.levelStart.back();
        size_t belowCount = index.levelCount.back();
        size_t start = index.nodes.size();
        size_t here = (belowCount + 1) / 2;
        for (size_t i = 0; i < here; ++i) {
            Box box = index.nodes[below + 2 * i];
            if (2 * i + 1 < belowCount) {
                box = Union(box, index.nodes[below + 2 * i + 1]);
            }
            index.nodes.push_back(box);
        }
        index.levelStart.push_back(start);
        index.levelCount.push_back(here);
    }
}

EdgeIndex& IndexOf(Polygon& polygon) {
    if (polygon.collisionIndex == nullptr) {
        polygon.collisionIndex = new EdgeIndex();
        polygon.freeCollisionIndex = FreeIndex;
    }
    auto& index = *static_cast<EdgeIndex*>(polygon.collisionIndex);
    if (!index.gathered) {
        GatherEdges(polygon, index);
    }
    if (!index.built || index.builtAt != polygon.moveCount) {
        Rebuild(index);
        index.built = true;
        index.builtAt = polygon.moveCount;
    }
    return index;
}

// True when the whole box lies strictly on one side of the line through
// p and q, by more than the orientation test's rounding can move a point:
// SignedArea then has one sign for every point in it, whatever rounds, and
// SegmentsCross rejects every segment inside it.
bool OneSide(const Vec2& p, const Vec2& q, const Box& box) {
    double dx = q.x - p.x;
    double dy = q.y - p.y;
    // The orientation dx * (y - p.y) - dy * (x - p.x) is linear in the
    // point, so its extremes over the box lie at two corners.
    double lowY = box.minY - p.y;
    double highY = box.maxY - p.y;
    double lowX = box.minX - p.x;
    double highX = box.maxX - p.x;
    double least = (dx >= 0 ? dx * lowY : dx * highY) - (dy >= 0 ? dy * highX : dy * lowX);
    double most = (dx >= 0 ? dx * highY : dx * lowY) - (dy >= 0 ? dy * lowX : dy * highX);
    // Rounding of either evaluation stays far below this margin: about
    // nine units in the last place of the terms' magnitude.
    double scale = std::fabs(dx) * std::max(std::fabs(lowY), std::fabs(highY)) +
                   std::fabs(dy) * std::max(std::fabs(lowX), std::fabs(highX));
    double margin = scale * 1e-15 + 1e-300;
    return least > margin || most < -margin;
}

// Whether p-q crosses one of the edges first .. last - 1: the orientations
// of their ends against p-q first, without branches, in blocks; only a block
// where some edge straddles the line goes on to SegmentsCross.
bool CrossesRun(const EdgeIndex& index, const Vec2& p, const Vec2& q, size_t first, size_t last) {
    double dx = q.x - p.x;
    double dy = q.y - p.y;
    double px = p.x;
    double py = p.y;
    constexpr size_t Block = 16;
    for (size_t base = first; base < last; base += Block) {
        size_t end = std::min(last, base + Block);
        int straddles = 0;
        for (size_t i = base; i < end; ++i) {
            double startArea = (dx * (index.startY[i] - py) - dy * (index.startX[i] - px)) * 0.5;
            double endArea = (dx * (index.endY[i] - py) - dy * (index.endX[i] - px)) * 0.5;
            straddles |= ((startArea < 0 && endArea > 0) || (startArea > 0 && endArea < 0)) ? 1 : 0;
        }
        if (straddles == 0) {
            continue;
        }
        for (size_t i = base; i < end; ++i) {
            if (SegmentsCross(p, q, *index.starts[i], *index.ends[i])) {
                return true;
            }
        }
    }
    return false;
}

// Whether the edge p-q crosses an edge below the given node.
bool SearchNode(const EdgeIndex& index, const Vec2& p, const Vec2& q, size_t level, size_t node) {
    if (OneSide(p, q, index.nodes[index.levelStart[level] + node])) {
        return false;
    }
    if (level == 0) {
        size_t first = node * LeafEdges;
        return CrossesRun(index, p, q, first, std::min(index.size(), first + LeafEdges));
    }
    size_t belowCount = index.levelCount[level - 1];
    if (SearchNode(index, p, q, level - 1, 2 * node)) {
        return true;
    }
    return 2 * node + 1 < belowCount && SearchNode(index, p, q, level - 1, 2 * node + 1);
}

}  // namespace

bool AnyEdgesCross(Polygon& a, Polygon& b) {
    EdgeIndex& mine = IndexOf(a);
    EdgeIndex& theirs = IndexOf(b);
    if (mine.size() == 0 || theirs.size() == 0) {
        return false;
    }
    // SegmentsCross gives the same answer with its two segments exchanged
    // (the same four orientations, the same tests), so the polygon with
    // fewer edges asks and the other's boxes answer.
    const EdgeIndex& asking = mine.size() <= theirs.size() ? mine : theirs;
    const EdgeIndex& answering = mine.size() <= theirs.size() ? theirs : mine;
    size_t top = answering.levelCount.size() - 1;
    for (size_t i = 0; i < asking.size(); ++i) {
        const Vec2& p = *asking.starts[i];
        const Vec2& q = *asking.ends[i];
        if (SearchNode(answering, p, q, top, 0)) {
            return true;
        }
    }
    return false;
}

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
constexpr int LeafEdges = 8;

struct Box {
    double minX;
    double minY;
    double maxX;
    double maxY;
};

struct Segment {
    const Vec2* start;
    const Vec2* end;
    Box box;
};

// Boxes over runs of consecutive outline edges, which lie close together:
// level 0 holds one box per leaf, each level above one box per two below.
struct BoxTree {
    std::vector<Segment> segments;
    // The segments' end points again, one array per coordinate, in the
    // same order, for the plain loop over a run of them.
    std::vector<double> startX;
    std::vector<double> startY;
    std::vector<double> endX;
    std::vector<double> endY;
    std::vector<Box> nodes;
    std::vector<int> levelStart;  // first node of each level, leaves first
    std::vector<int> levelCount;
};

Box Union(const Box& a, const Box& b) {
    return Box{std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
               std::max(a.maxY, b.maxY)};
}

// The polygon's edges that can cross anything. An edge whose ends coincide
// has no line: every orientation against it, and its own against any other
// line, is exactly 0 for finite points, so SegmentsCross rejects each of its
// pairs. The box test can never prove that (its orientation is 0, not one
// signed), so such edges are left out here, before any pair is looked at.
// The polygon's edges, less those of no length: every orientation against
// an edge whose ends coincide is 0, so SegmentsCross never passes them.
void Gather(Polygon& polygon, std::vector<Segment>& out) {
    out.clear();
    Visit<Edge>(polygon.edges, [&](Edge* edge) {
        const Vec2& s = *edge->start;
        const Vec2& e = *edge->end;
        if (s.x == e.x && s.y == e.y) {
            return;
        }
        out.push_back(Segment{&s, &e,
                              Box{std::min(s.x, e.x), std::min(s.y, e.y), std::max(s.x, e.x),
                                  std::max(s.y, e.y)}});
    });
}

// Whether p-q crosses one of the segments first .. last - 1 of the tree:
// SegmentsCross over each of them, with the orientations of every end point
// against p-q computed first in one loop the compiler can vectorize. The
// arithmetic is SignedArea's, operation for operation.
bool CrossesRun(const BoxTree& tree, const Vec2& p, const Vec2& q, size_t first, size_t last) {
    double dx = q.x - p.x;
    double dy = q.y - p.y;
    double px = p.x;
    double py = p.y;
    const double* sx = tree.startX.data();
    const double* sy = tree.startY.data();
    const double* ex = tree.endX.data();
    const double* ey = tree.endY.data();
    // A segment can cross only when its ends lie strictly on both sides;
    // the flags are gathered without branches, then the few are checked.
    constexpr size_t Block = 16;
    for (size_t base = first; base < last; base += Block) {
        size_t end = std::min(last, base + Block);
        int straddles = 0;
        for (size_t i = base; i < end; ++i) {
            double startArea = (dx * (sy[i] - py) - dy * (sx[i] - px)) * 0.5;
            double endArea = (dx * (ey[i] - py) - dy * (ex[i] - px)) * 0.5;
            straddles |= ((startArea < 0 && endArea > 0) || (startArea > 0 && endArea < 0)) ? 1 : 0;
        }
        if (straddles == 0) {
            continue;
        }
        for (size_t i = base; i < end; ++i) {
            const Segment& other = tree.segments[i];
            if (SegmentsCross(p, q, *other.start, *other.end)) {
                return true;
            }
        }
    }
    return false;
}

void Build(BoxTree& tree) {
    tree.startX.clear();
    tree.startY.clear();
    tree.endX.clear();
    tree.endY.clear();
    for (const Segment& segment : tree.segments) {
        tree.startX.push_back(segment.start->x);
        tree.startY.push_back(segment.start->y);
        tree.endX.push_back(segment.end->x);
        tree.endY.push_back(segment.end->y);
    }
    tree.nodes.clear();
    tree.levelStart.clear();
    tree.levelCount.clear();
    int count = static_cast<int>(tree.segments.size());
    int leaves = (count + LeafEdges - 1) / LeafEdges;
    tree.levelStart.push_back(0);
    tree.levelCount.push_back(leaves);
    for (int leaf = 0; leaf < leaves; ++leaf) {
        int first = leaf * LeafEdges;
        int last = std::min(count, first + LeafEdges);
        Box box = tree.segments[static_cast<size_t>(first)].box;
        for (int i = first + 1; i < last; ++i) {
            box = Union(box, tree.segments[static_cast<size_t>(i)].box);
        }
        tree.nodes.push_back(box);
    }
    while (tree.levelCount.back() > 1) {
        int below = tree.levelStart.back();
        int belowCount = tree.levelCount.back();
        int start = static_cast<int>(tree.nodes.size());
        int here = (belowCount + 1) / 2;
        for (int i = 0; i < here; ++i) {
            Box box = tree.nodes[static_cast<size_t>(below + 2 * i)];
            if (2 * i + 1 < belowCount) {
                box = Union(box, tree.nodes[static_cast<size_t>(below + 2 * i + 1)]);
            }
            tree.nodes.push_back(box);
        }
        tree.levelStart.push_back(start);
        tree.levelCount.push_back(here);
    }
}

// True when the whole box lies strictly on one side of the line through
// p and q, by more than the orientation test's rounding can move a point:
// SignedArea then has one sign for every point in it, whatever rounds.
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

// Whether the edge p-q crosses an edge below the given node.
bool SearchNode(const BoxTree& tree, const Vec2& p, const Vec2& q, int level, int index) {
    const Box& box =
        tree.nodes[static_cast<size_t>(tree.levelStart[static_cast<size_t>(level)] + index)];
    if (OneSide(p, q, box)) {
        return false;
    }
    if (level == 0) {
        size_t first = static_cast<size_t>(index) * LeafEdges;
        size_t last = std::min(tree.segments.size(), first + LeafEdges);
        return CrossesRun(tree, p, q, first, last);
    }
    int belowCount = tree.levelCount[static_cast<size_t>(level - 1)];
    if (SearchNode(tree, p, q, level - 1, 2 * index)) {
        return true;
    }
    return 2 * index + 1 < belowCount && SearchNode(tree, p, q, level - 1, 2 * index + 1);
}

Box BoxOf(const std::vector<Segment>& segments) {
    Box box = segments.front().box;
    for (const Segment& segment : segments) {
        box = Union(box, segment.box);
    }
    return box;
}

// Drops the segments whose line has the whole box on one side: no segment
// inside the box can straddle them.
void KeepLinesThrough(std::vector<Segment>& segments, const Box& box) {
    size_t kept = 0;
    for (const Segment& segment : segments) {
        if (!OneSide(*segment.start, *segment.end, box)) {
            segments[kept++] = segment;
        }
    }
    segments.resize(kept);
}

// Scratch kept between calls, so that a frame allocates nothing once the
// largest polygons have been seen.
BoxTree others;
std::vector<Segment> mine;

}  // namespace

bool AnyEdgesCross(Polygon& a, Polygon& b) {
    Gather(a, mine);
    Gather(b, others.segments);
    if (mine.empty() || others.segments.empty()) {
        return false;
    }
    // A pair needs each edge to straddle the other's line: first keep the
    // edges of b whose line passes through a's box, then the edges of a
    // whose line passes through what is left of b.
    KeepLinesThrough(others.segments, BoxOf(mine));
    if (others.segments.empty()) {
        return false;
    }
    KeepLinesThrough(mine, BoxOf(others.segments));
    if (mine.empty()) {
        return false;
    }
    Build(others);
    int top = static_cast<int>(others.levelCount.size()) - 1;
    for (const Segment& edge : mine) {
        if (SearchNode(others, *edge.start, *edge.end, top, 0)) {
            return true;
        }
    }
    return false;
}

/*
 * Halves one polygon's edges again and again into a binary tree, and tells how long that tree may
 * be kept while the polygon moves. BuildTree has CheckTranslation record the speeds, grid and
 * limit that StillHolds later answers from, then works out a midpoint and a line angle for each
 * edge with length, and BuildNode splits by these. While StillHolds is true, FollowEdges reads the
 * shift off a single end point, so the tree need not be built again; it needs a tree with nodes.
 */
#include "accel/edge_tree.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace crossing {

using lines::Arc;
using lines::ArcOf;
using lines::ConeOf;
using lines::Join;
using lines::LineAngle;
using lines::Pi;
using lines::Wrap;

namespace {

// Counting starts at 1, so the 0 an EdgeTree begins with never equals a real build, and the atomic
// keeps numbers distinct across threads.
uint64_t NextBuild() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}

bool HasLength(const Edge& edge) {
    return edge.start.x != edge.end.x || edge.start.y != edge.end.y;
}

// The value of the lowest bit set in v (not 0).
double LowestBit(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    if (exponent != 0) {
        mantissa |= uint64_t{1} << 52;
    } else {
        exponent = 1;  // subnormal
    }
    int zeros = 0;
    // Ends only because a nonzero v leaves some bit set in the mantissa.
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++zeros;
    }
    // For 0.75 the stored exponent is 1022 and the mantissa 3 * 2^51, so zeros is 51 and the
    // result 2^(1022 - 1075 + 51) = 0.25.
    return std::ldexp(1.0, exponent - 1075 + zeros);
}

// The cast rounds to the nearest float, which may lie above v; one step down then restores a bound
// that still holds the edges.
float Down(double v) {
    float f = static_cast<float>(v);
    return static_cast<double>(f) > v ? std::nextafter(f, -HUGE_VALF) : f;
}

float Up(double v) {
    float f = static_cast<float>(v);
    return static_cast<double>(f) < v ? std::nextafter(f, HUGE_VALF) : f;
}

CompactBox Compact(const Box& box) {
    return CompactBox{Down(box.minX), Down(box.minY), Up(box.maxX), Up(box.maxY)};
}

CompactCone Compact(const lines::Cone& cone) {
    return CompactCone{static_cast<float>(cone.lowX), static_cast<float>(cone.lowY),
                       static_cast<float>(cone.highX), static_cast<float>(cone.highY), cone.any};
}

// Whether the edges' moves at velocity are exact from here on, and for
// how long.
void CheckTranslation(EdgeTree& tree, const Vec2& velocity) {
    double vx = velocity.x;
    double vy = velocity.y;
    tree.speedX = std::fabs(vx);
    tree.speedY = std::fabs(vy);
    bool whole = vx == std::trunc(vx) && vy == std::trunc(vy) && tree.speedX <= 2147483648.0 &&
                 tree.speedY <= 2147483648.0;
    double grid = 1.0;  // the velocity's own steps
    double largest = 0;
    for (size_t i = 0; i < tree.count; ++i) {
        for (const Vec2* point : {&tree.edges[i].start, &tree.edges[i].end}) {
            for (double v : {point->x, point->y}) {
                if (v != 0) {
                    grid = std::min(grid, LowestBit(v));
                    largest = std::max(largest, std::fabs(v));
                }
            }
        }
    }
    tree.largest = largest;
    // A double holds every multiple of grid below 2^53 grids exactly. With coordinates 10.5 and
    // 3.25 the grid is 0.25 and the limit 2^51.
    tree.limit = std::ldexp(grid, 53);
    tree.grid = grid;
    tree.translatable = whole && largest < tree.limit;
}

Box EdgeBox(const Edge& edge) {
    return Box{std::min(edge.start.x, edge.end.x), std::min(edge.start.y, edge.end.y),
               std::max(edge.start.x, edge.end.x), std::max(edge.start.y, edge.end.y)};
}

// Builds the node for order[first] .. order[first + count - 1] and the
// nodes below it; the node's number.
uint32_t BuildNode(EdgeTree& tree, uint32_t first, uint32_t count, double scale) {
    // The node is kept by number, since the recursion below grows the vectors and could leave a
    // reference dangling. It is pushed before its children, so the root is 0 and no child ever is,
    // which lets 0 mark a leaf.
    uint32_t at = static_cast<uint32_t>(tree.nodes.size());
    tree.nodes.push_back(TreeNode{{0, 0, 0, 0}, {0, 0, 0, 0, true}, first, count, 0, 0});
    tree.arcs.push_back(Arc{0, 0});
    uint32_t* edges = tree.order.data() + first;
    Box box = EdgeBox(tree.edges[edges[0]]);
    for (uint32_t i = 1; i < count; ++i) {
        box = Union(box, EdgeBox(tree.edges[edges[i]]));
    }
    Arc arc{0, 0};
    if (count <= LeafEdges) {
        double angles[LeafEdges];
        for (uint32_t i = 0; i < count; ++i) {
            angles[i] = tree.keys[2][edges[i]];
        }
        arc = ArcOf(angles, count);
    } else {
        // Split so that the halves are small in both senses: each way of
        // splitting (by x, by y, by direction) is tried, and the one kept
        // whose halves have the least size and scatter in all, the size a
        // box's width and height against the whole polygon's, the scatter
        // one less the length of the directions' mean on the circle of
        // doubled angles.
        auto spread = [&tree, scale](const uint32_t* part, uint32_t n) {
            double sumCos = 0;
            double sumSin = 0;
            Box own = EdgeBox(tree.edges[part[0]]);
            for (uint32_t i = 0; i < n; ++i) {
                sumCos += tree.keys[3][part[i]];
                sumSin += tree.keys[4][part[i]];
                own = Union(own, EdgeBox(tree.edges[part[i]]));
            }
            double size = ((own.maxX - own.minX) + (own.maxY - own.minY)) / scale;
            // Parallel edges give a mean of length 1 and scatter 0; two perpendicular ones have
            // opposite doubled angles, so scatter 1. The max keeps rounding from putting a
            // negative number under the root.
            double scatter = std::sqrt(std::max(0.0, 1 - std::hypot(sumCos, sumSin) / n));
            return size + scatter;
        };
        double sumCos = 0;
        double sumSin = 0;
        for (uint32_t i = 0; i < count; ++i) {
            sumCos += tree.keys[3][edges[i]];
            sumSin += tree.keys[4][edges[i]];
        }
        // Angles are ordered from the direction opposite their mean.
        double from = std::atan2(sumSin, sumCos) * 0.5 + Pi * 0.5;
        auto split = [&tree, edges, count, from](int key) {
            const std::vector<double>& values = tree.keys[key];
            // Only the division about the middle matters, so the order within each half is left
            // open. At 17 edges or more the halves hold at least 8 each, so neither is empty.
            std::nth_element(edges, edges + count / 2, edges + count,
                             [&values, key, from](uint32_t x, uint32_t y) {
                                 if (key == 2) {
                                     return Wrap(values[x] - from) < Wrap(values[y] - from);
                                 }
                                 return values[x] < values[y];
                             });
        };
        int best = 0;
        double bestCost = 0;
        for (int key = 0; key < 3; ++key) {
            split(key);
            double cost = spread(edges, count / 2) + spread(edges + count / 2, count - count / 2);
            if (key == 0 || cost < bestCost) {
                best = key;
                bestCost = cost;
            }
        }
        // Each trial rearranges the same range in place, so after the loop it stands split by
        // direction and any other winner must be split again.
        if (best != 2) {
            split(best);
        }
        uint32_t left = BuildNode(tree, first, count / 2, scale);
        uint32_t right = BuildNode(tree, first + count / 2, count - count / 2, scale);
        tree.nodes[at].left = left;
        tree.nodes[at].right = right;
        arc = Join(tree.arcs[left], tree.arcs[right]);
    }
    tree.nodes[at].box = Compact(box);
    tree.nodes[at].cone = Compact(ConeOf(arc));
    tree.arcs[at] = arc;
    return at;
}

}  // namespace

void BuildTree(EdgeTree& tree, const Vec2& velocity) {
    tree.build = NextBuild();
    CheckTranslation(tree, velocity);
    tree.reference = tree.edges[0].start;
    tree.order.clear();
    tree.order.reserve(tree.count);
    tree.nodes.clear();
    tree.arcs.clear();
    for (std::vector<double>& key : tree.keys) {
        key.resize(tree.count);
    }
    Box whole{0, 0, 0, 0};
    for (size_t i = 0; i < tree.count; ++i) {
        const Edge& edge = tree.edges[i];
        // Skipped edges leave their keys unset, which is harmless because the build reads keys
        // only through order.
        if (!HasLength(edge)) {
            continue;  // crosses nothing: every orientation against it is 0
        }
        // Halving before adding keeps the sum of two huge coordinates from overflowing.
        tree.keys[0][i] = edge.start.x * 0.5 + edge.end.x * 0.5;
        tree.keys[1][i] = edge.start.y * 0.5 + edge.end.y * 0.5;
        tree.keys[2][i] = LineAngle(edge.start, edge.end);
        tree.keys[3][i] = std::cos(2 * tree.keys[2][i]);
        tree.keys[4][i] = std::sin(2 * tree.keys[2][i]);
        whole = tree.order.empty() ? EdgeBox(edge) : Union(whole, EdgeBox(edge));
        tree.order.push_back(static_cast<uint32_t>(i));
    }
    if (tree.order.empty()) {
        return;
    }
    // An estimate only: 1000 edges reserve 126 nodes but make 64 leaves and 127 nodes, so the
    // vectors may still grow during the build.
    tree.arcs.reserve(2 * (tree.order.size() / LeafEdges + 1));
    tree.nodes.reserve(tree.arcs.capacity());
    double scale = std::max({whole.maxX - whole.minX, whole.maxY - whole.minY, 1e-300});
    BuildNode(tree, 0, static_cast<uint32_t>(tree.order.size()), scale);
    if (tree.translatable) {
        // Built for good: what only the build works on goes.
        for (std::vector<double>& key : tree.keys) {
            // Swapping with an empty vector gives the memory back, which clear would not.
            std::vector<double>().swap(key);
        }
        std::vector<Arc>().swap(tree.arcs);
    }
}

bool StillHolds(const EdgeTree& tree, const Vec2& velocity, uint32_t moves) {
    // Magnitudes are compared, so a polygon that merely reverses along an axis keeps its tree.
    if (!tree.translatable || std::fabs(velocity.x) != tree.speedX ||
        std::fabs(velocity.y) != tree.speedY) {
        return false;
    }
    double count = static_cast<double>(moves);
    // Takes the worst case, every move outward at the faster speed: from 600, 1000 moves at 3
    // reach at most 3600.
    return tree.largest + count * std::max(tree.speedX, tree.speedY) < tree.limit;
}

void FollowEdges(EdgeTree& tree) {
    // One point speaks for all, since exact moves shift every edge alike. It must be the same
    // edge's start that BuildTree took as reference: 10.5 then and 16.5 now give a shift of 6.
    const Vec2 first = tree.edges[0].start;
    tree.shiftX = first.x - tree.reference.x;
    tree.shiftY = first.y - tree.reference.y;
    tree.now = Moved(tree.nodes[0].box, tree.shiftX, tree.shiftY);
}

}  // namespace crossing

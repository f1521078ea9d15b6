#include "accel/crossing_search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/direction_cone.h"
#include "geometry/orientation.h"
#include "geometry/segment_crossing.h"
#include "scene/edge.h"
#include "scene/outline_arena.h"
#include "scene/polygon.h"

using lines::Arc;
using lines::ArcOf;
using lines::ArcsClear;
using lines::ClearOfArc;
using lines::Cone;
using lines::ConeOf;
using lines::ConesApart;
using lines::Join;
using lines::LineAngle;
using lines::Pi;
using lines::SineMargin;
using lines::Wrap;

namespace {

// Consecutive edges per leaf of the tree: few enough that a leaf pair
// costs little, many enough that the tree stays small.
constexpr size_t LeafEdges = 16;
static_assert(LeafEdges <= 32, "a leaf's edges fit the bits of a mask");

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

// A box and a cone kept in single precision, so that a node costs half the
// memory: the box rounded outward, so that it still holds its edges, and
// the cone widened by far more than single precision can move its ends.
struct CompactBox {
    float minX;
    float minY;
    float maxX;
    float maxY;
};

struct CompactCone {
    float lowX;
    float lowY;
    float highX;
    float highY;
    bool any;
};

struct Node {
    CompactBox box;  // as of the polygon's position when the tree was built
    CompactCone cone;
    uint32_t first;  // its edges: order[first] .. order[first + count - 1]
    uint32_t count;
    uint32_t left;  // the two nodes below it, or 0 at a leaf
    uint32_t right;
};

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

CompactCone Compact(const Cone& cone) {
    return CompactCone{static_cast<float>(cone.lowX), static_cast<float>(cone.lowY),
                       static_cast<float>(cone.highX), static_cast<float>(cone.highY), cone.any};
}

Cone AsCone(const CompactCone& cone) {
    return Cone{cone.lowX, cone.lowY, cone.highX, cone.highY, cone.any};
}

// What the index of a pair's first polygon (the one made first) knows
// about the pair: the last answer, at the two polygons' positions then,
// and, for the two builds named, the pairs of their edges whose lines are
// nearly parallel (see FarGap): of edges far apart, only those can pass
// SegmentsCross, so the search tests them and looks no further than where
// the two polygons nearly meet.
struct PairNote {
    uint64_t partner = 0;   // the partner index's identity
    uint32_t ownMoves = 0;  // the positions the answer is about
    uint32_t partnerMoves = 0;
    bool answered = false;
    bool crossing = false;
    uint64_t ownBuild = 0;  // the builds the list is about
    uint64_t partnerBuild = 0;
    bool listed = false;          // false: too many close pairs to list
    std::vector<uint32_t> close;  // own edge, partner edge, ...
};

// What is kept about one polygon's edges between calls: a tree over its
// edges of some length, each node with the box of its edges and the cone
// of their directions, built at one position of the polygon. A node is
// split in half by position or by direction, whichever spreads wider, so
// that nodes far down are small in both. The edges themselves are read
// from the polygon's outline.
//
// While every move since the build has been exact, the polygon has only
// been translated: its boxes are the built ones moved by the offset of its
// first end point, and its directions are unchanged. Moves are exact while
// every coordinate is a multiple of the finest bit among them and stays
// below 2^53 of those bits, with whole-pixel velocities; otherwise the tree
// is built again after every move.
}  // namespace

struct EdgeIndex {
    const Polygon* polygon = nullptr;
    // How often the polygon has moved, as told by NoteMove.
    uint32_t moves = 0;
    const Edge* edges = nullptr;
    size_t count = 0;
    uint64_t identity = 0;  // never shared with another index
    uint64_t build = 0;     // never shared with another build of any index
    bool built = false;
    uint32_t builtAt = 0;
    // The polygon's move count when the index was last brought up to
    // date: while it stands, nothing has moved since, and the index is up
    // to date as it is.
    bool prepared = false;
    uint32_t preparedAt = 0;
    Vec2 reference{0, 0};  // the first end point at the build
    // How far the polygon has moved since the build, and its root's box
    // where it is now: both as of the last time it was brought up to date.
    double shiftX = 0;
    double shiftY = 0;
    Box now{0, 0, 0, 0};
    bool translatable = false;
    double largest = 0;  // the largest coordinate's magnitude at the build
    double limit = 0;    // what coordinates must stay below for exact moves
    double grid = 0;     // the finest bit among the coordinates, at most 1
    double speedX = 0;   // the velocity's magnitudes at the build
    double speedY = 0;
    std::vector<uint32_t> order;  // the edges of some length, in tree order
    std::vector<Node> nodes;      // the root first
    // The search's pending node pairs, and what the build works on, kept
    // so that neither allocates once it has run.
    std::vector<uint32_t> pending;
    std::vector<Arc> arcs;
    // Each edge's midpoint x and y, its angle, and the cosine and sine of
    // twice it (a line's direction as a point on a circle).
    std::vector<double> keys[5];
    std::vector<PairNote> notes;
    // Where the next note asked for is likely to be: a World asks about
    // the partners in the same order every frame.
    size_t nextNote = 0;
};

namespace {

uint64_t NextSerial() {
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
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++zeros;
    }
    return std::ldexp(1.0, exponent - 1075 + zeros);
}

// Whether the polygon's moves are exact from here on, and for how long.
void CheckTranslation(const Polygon& polygon, EdgeIndex& index) {
    double vx = polygon.velocity->x;
    double vy = polygon.velocity->y;
    index.speedX = std::fabs(vx);
    index.speedY = std::fabs(vy);
    bool whole = vx == std::trunc(vx) && vy == std::trunc(vy) && index.speedX <= 2147483648.0 &&
                 index.speedY <= 2147483648.0;
    double grid = 1.0;  // the velocity's own steps
    double largest = 0;
    for (size_t i = 0; i < index.count; ++i) {
        for (const Vec2* point : {&index.edges[i].start, &index.edges[i].end}) {
            for (double v : {point->x, point->y}) {
                if (v != 0) {
                    grid = std::min(grid, LowestBit(v));
                    largest = std::max(largest, std::fabs(v));
                }
            }
        }
    }
    index.largest = largest;
    index.limit = std::ldexp(grid, 53);
    index.grid = grid;
    index.translatable = whole && largest < index.limit;
}

// Every move since the build was exact: the tree still describes it.
bool StillExact(const Polygon& polygon, const EdgeIndex& index) {
    if (!index.translatable || std::fabs(polygon.velocity->x) != index.speedX ||
        std::fabs(polygon.velocity->y) != index.speedY) {
        return false;
    }
    double moves = static_cast<double>(index.moves - index.builtAt);
    return index.largest + moves * std::max(index.speedX, index.speedY) < index.limit;
}

Box EdgeBox(const Edge& edge) {
    return Box{std::min(edge.start.x, edge.end.x), std::min(edge.start.y, edge.end.y),
               std::max(edge.start.x, edge.end.x), std::max(edge.start.y, edge.end.y)};
}

// Builds the node for order[first] .. order[first + count - 1] and the
// nodes below it; its index.
uint32_t BuildNode(EdgeIndex& index, uint32_t first, uint32_t count, double scale) {
    uint32_t at = static_cast<uint32_t>(index.nodes.size());
    index.nodes.push_back(Node{{0, 0, 0, 0}, {0, 0, 0, 0, true}, first, count, 0, 0});
    index.arcs.push_back(Arc{0, 0});
    uint32_t* edges = index.order.data() + first;
    Box box = EdgeBox(index.edges[edges[0]]);
    for (uint32_t i = 1; i < count; ++i) {
        box = Union(box, EdgeBox(index.edges[edges[i]]));
    }
    Arc arc{0, 0};
    if (count <= LeafEdges) {
        double angles[LeafEdges];
        for (uint32_t i = 0; i < count; ++i) {
            angles[i] = index.keys[2][edges[i]];
        }
        arc = ArcOf(angles, count);
    } else {
        // Split so that the halves are small in both senses: each way of
        // splitting (by x, by y, by direction) is tried, and the one kept
        // whose halves have the least size and scatter in all, the size a
        // box's width and height against the whole polygon's, the scatter
        // one less the length of the directions' mean on the circle of
        // doubled angles.
        auto spread = [&index, scale](const uint32_t* part, uint32_t n) {
            double sumCos = 0;
            double sumSin = 0;
            Box own = EdgeBox(index.edges[part[0]]);
            for (uint32_t i = 0; i < n; ++i) {
                sumCos += index.keys[3][part[i]];
                sumSin += index.keys[4][part[i]];
                own = Union(own, EdgeBox(index.edges[part[i]]));
            }
            double size = ((own.maxX - own.minX) + (own.maxY - own.minY)) / scale;
            double scatter = std::sqrt(std::max(0.0, 1 - std::hypot(sumCos, sumSin) / n));
            return size + scatter;
        };
        double sumCos = 0;
        double sumSin = 0;
        for (uint32_t i = 0; i < count; ++i) {
            sumCos += index.keys[3][edges[i]];
            sumSin += index.keys[4][edges[i]];
        }
        // Angles are ordered from the direction opposite their mean.
        double from = std::atan2(sumSin, sumCos) * 0.5 + Pi * 0.5;
        auto split = [&index, edges, count, from](int key) {
            const std::vector<double>& values = index.keys[key];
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
        if (best != 2) {
            split(best);
        }
        uint32_t left = BuildNode(index, first, count / 2, scale);
        uint32_t right = BuildNode(index, first + count / 2, count - count / 2, scale);
        index.nodes[at].left = left;
        index.nodes[at].right = right;
        arc = Join(index.arcs[left], index.arcs[right]);
    }
    index.nodes[at].box = Compact(box);
    index.nodes[at].cone = Compact(ConeOf(arc));
    index.arcs[at] = arc;
    return at;
}

void Build(const Polygon& polygon, EdgeIndex& index) {
    index.build = NextSerial();
    CheckTranslation(polygon, index);
    index.reference = index.edges[0].start;
    index.order.clear();
    index.order.reserve(index.count);
    index.nodes.clear();
    index.arcs.clear();
    for (std::vector<double>& key : index.keys) {
        key.resize(index.count);
    }
    Box whole{0, 0, 0, 0};
    for (size_t i = 0; i < index.count; ++i) {
        const Edge& edge = index.edges[i];
        if (!HasLength(edge)) {
            continue;  // crosses nothing: every orientation against it is 0
        }
        index.keys[0][i] = edge.start.x * 0.5 + edge.end.x * 0.5;
        index.keys[1][i] = edge.start.y * 0.5 + edge.end.y * 0.5;
        index.keys[2][i] = LineAngle(edge.start, edge.end);
        index.keys[3][i] = std::cos(2 * index.keys[2][i]);
        index.keys[4][i] = std::sin(2 * index.keys[2][i]);
        whole = index.order.empty() ? EdgeBox(edge) : Union(whole, EdgeBox(edge));
        index.order.push_back(static_cast<uint32_t>(i));
    }
    if (index.order.empty()) {
        return;
    }
    index.arcs.reserve(2 * (index.order.size() / LeafEdges + 1));
    index.nodes.reserve(index.arcs.capacity());
    double scale = std::max({whole.maxX - whole.minX, whole.maxY - whole.minY, 1e-300});
    BuildNode(index, 0, static_cast<uint32_t>(index.order.size()), scale);
    if (index.translatable) {
        // Built for good: what only the build works on goes.
        for (std::vector<double>& key : index.keys) {
            std::vector<double>().swap(key);
        }
        std::vector<Arc>().swap(index.arcs);
    }
}

Box Moved(const CompactBox& box, double dx, double dy) {
    return Box{box.minX + dx, box.minY + dy, box.maxX + dx, box.maxY + dy};
}

// Brings the polygon's index up to date.
__attribute__((noinline)) EdgeIndex& Prepare(EdgeIndex& index) {
    const Polygon& polygon = *index.polygon;
    index.prepared = true;
    index.preparedAt = index.moves;
    index.edges = polygon.outline != nullptr ? polygon.outline->edges() : nullptr;
    index.count = polygon.outline != nullptr ? polygon.outline->edgeCount() : 0;
    bool current = index.built && (index.builtAt == index.moves ||
                                   (index.count != 0 && StillExact(polygon, index)));
    if (!current && index.count != 0) {
        Build(polygon, index);
        index.built = true;
        index.builtAt = index.moves;
    }
    if (!index.nodes.empty()) {
        const Vec2 first = index.edges[0].start;
        index.shiftX = first.x - index.reference.x;
        index.shiftY = first.y - index.reference.y;
        index.now = Moved(index.nodes[0].box, index.shiftX, index.shiftY);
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

// How far apart two boxes are, along x or y; not above 0 when they meet.
double Gap(const Box& boxA, const Box& boxB) {
    double gapX = std::max(boxB.minX - boxA.maxX, boxA.minX - boxB.maxX);
    double gapY = std::max(boxB.minY - boxA.maxY, boxA.minY - boxB.maxY);
    return std::max(gapX, gapY);
}

double Extent(const Box& box) {
    return (box.maxX - box.minX) + (box.maxY - box.minY);
}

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
bool OnlyFarFromParallel(const Cone& a, const Cone& b, const Box& boxA, const Box& boxB) {
    double gap = Gap(boxA, boxB);
    if (!(gap > 0)) {
        return false;
    }
    return ConesApart(a, b, 16 * Unit * Extent(Union(boxA, boxB)) / gap * 1.01 + SineMargin);
}

// Whether every orientation SegmentsCross computes between edges of two
// polygons that only translate, within `both` (the box of the two where
// they are now), has its exact sign or is 0. Their coordinates are
// multiples of the finer of their finest bits, g, and stay so under whole-
// pixel moves; while no two differ by 2^52 g (a bound below the 2^53 g a
// double holds, for the rounding of this test), every difference SignedArea
// takes is exact. The rest keeps their order: rounding a product is
// monotonic, and the difference of two doubles has the sign of their exact
// difference. SegmentsCross rejects an orientation of 0, so it then reports
// only proper crossings, which edges whose boxes are apart never have.
bool OrientationsExact(const EdgeIndex& a, const EdgeIndex& b, const Box& both) {
    double span = std::max(both.maxX - both.minX, both.maxY - both.minY);
    return span <= 0x1p52 * std::min(a.grid, b.grid);
}

// Whether two polygons, their indices up to date, have no crossing for
// certain: their orientations are exact and their boxes apart.
bool Apart(const EdgeIndex& a, const EdgeIndex& b) {
    if (!a.translatable || !b.translatable || a.nodes.empty() || b.nodes.empty()) {
        return false;
    }
    return Gap(a.now, b.now) > 0 && OrientationsExact(a, b, Union(a.now, b.now));
}

// Edges whose boxes lie more than FarGap of the two polygons' extent apart
// pass SegmentsCross only if their lines' angle has a sine below FarSine
// (the bound of OnlyFarFromParallel). Such nearly parallel pairs are few in
// most scenes, so they are listed once for a pair of builds and tested
// directly, and the search then sets aside every node pair farther apart
// than that: it only looks where the two polygons nearly meet.
constexpr double FarGap = 0x1p-20;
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

// The sorted angles of index, keeping those of the build `keep` if held.
const SortedAngles& DirectionsOf(const EdgeIndex& index, uint64_t keep) {
    thread_local SortedAngles kept[2];
    for (const SortedAngles& sorted : kept) {
        if (sorted.build == index.build) {
            return sorted;
        }
    }
    SortedAngles& sorted = kept[kept[0].build == keep ? 1 : 0];
    sorted.build = index.build;
    std::vector<Direction>& directions = sorted.directions;
    directions.clear();
    for (uint32_t edge : index.order) {
        const Edge& e = index.edges[edge];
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

// Lists in note.close every pair of an edge of a and one of b whose lines
// lie within CloseAngle of each other, around the half turn too, but for
// pairs of level or of upright edges; false when there are too many pairs
// or candidates.
bool ListClosePairs(const EdgeIndex& a, const EdgeIndex& b, PairNote& note) {
    const std::vector<Direction>& first = DirectionsOf(a, b.build).directions;
    const SortedAngles& sortedSecond = DirectionsOf(b, a.build);
    const std::vector<Direction>& second = sortedSecond.directions;
    note.close.clear();
    constexpr double Within = CloseAngle + AngleRounding;
    constexpr double Coarse = Within + SingleRounding;
    size_t candidates = CandidatesPerAngle * (first.size() + second.size()) + 64 * CloseLimit;
    auto consider = [&](const Direction& x, const Direction& y) {
        double gap = std::fabs(LineAngle(a.edges[x.edge].start, a.edges[x.edge].end) -
                               LineAngle(b.edges[y.edge].start, b.edges[y.edge].end));
        if (std::min(gap, Pi - gap) <= Within) {
            note.close.push_back(x.edge);
            note.close.push_back(y.edge);
        }
        return note.close.size() <= 2 * CloseLimit && --candidates != 0;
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

// The listed close pairs of the two builds, or nullptr when they are too
// many and the tree must search the pair as a whole.
const std::vector<uint32_t>* ClosePairs(const EdgeIndex& a, const EdgeIndex& b, PairNote& note) {
    if (note.ownBuild != a.build || note.partnerBuild != b.build) {
        note.ownBuild = a.build;
        note.partnerBuild = b.build;
        note.listed = ListClosePairs(a, b, note);
        if (!note.listed) {
            std::vector<uint32_t>().swap(note.close);
        }
    }
    return note.listed ? &note.close : nullptr;
}

// An index keeps notes about this many partners at most (a World's
// polygon has seven); a new partner beyond them replaces the oldest note.
constexpr size_t NoteLimit = 32;

// The note about the partner of that identity, or null: tried first where
// the last one found was followed.
PairNote* FindNote(EdgeIndex& index, uint64_t partner) {
    size_t count = index.notes.size();
    if (index.nextNote < count && index.notes[index.nextNote].partner == partner) {
        PairNote& note = index.notes[index.nextNote];
        index.nextNote = index.nextNote + 1 == count ? 0 : index.nextNote + 1;
        return &note;
    }
    for (size_t i = 0; i < count; ++i) {
        if (index.notes[i].partner == partner) {
            index.nextNote = i + 1 == count ? 0 : i + 1;
            return &index.notes[i];
        }
    }
    return nullptr;
}

PairNote& NoteAbout(EdgeIndex& index, const EdgeIndex& partner) {
    if (PairNote* note = FindNote(index, partner.identity)) {
        return *note;
    }
    if (index.notes.size() == NoteLimit) {
        index.notes.erase(index.notes.begin());
    }
    index.notes.push_back(PairNote{});
    index.notes.back().partner = partner.identity;
    return index.notes.back();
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
bool LeavesCross(const EdgeIndex& a, const Node& leafA, const EdgeIndex& b, const Node& leafB,
                 const double* arc) {
    // The edges of b's leaf that can still be crossed, at most LeafEdges,
    // with their end points where b is now, side by side.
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
            const Vec2 r = edge.start;
            const Vec2 s = edge.end;
            startX[kept] = r.x;
            startY[kept] = r.y;
            endX[kept] = s.x;
            endY[kept] = s.y;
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

// The search itself, from the two roots down.
bool SearchCrossing(EdgeIndex& mine, EdgeIndex& theirs, PairNote& note) {
    // Node pairs farther apart than this are set aside.
    double setAsideBeyond = HUGE_VAL;
    if (mine.translatable && theirs.translatable) {
        const Box& rootA = mine.now;
        const Box& rootB = theirs.now;
        if (OrientationsExact(mine, theirs, Union(rootA, rootB))) {
            setAsideBeyond = 0;
        } else if (const std::vector<uint32_t>* close = ClosePairs(mine, theirs, note)) {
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
    std::vector<uint32_t>& pending = mine.pending;
    pending.clear();
    pending.push_back(0);
    pending.push_back(0);
    while (!pending.empty()) {
        uint32_t nodeB = pending.back();
        pending.pop_back();
        uint32_t nodeA = pending.back();
        pending.pop_back();
        const Node& na = mine.nodes[nodeA];
        const Node& nb = theirs.nodes[nodeB];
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

// A pair's two indices with their polygons' move counts, the index made
// first in front: SegmentsCross is symmetric, so the pair is searched and
// noted one way round whichever way it is asked, by the index made first.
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
    if (mine.nodes.empty() || theirs.nodes.empty() || Apart(mine, theirs)) {
        return false;  // most pairs lie apart
    }
    OrderedPair pair = Ordered(&mine, &theirs);
    PairNote& note = NoteAbout(*pair.first, *pair.second);
    if (!note.answered || note.ownMoves != pair.first->moves ||
        note.partnerMoves != pair.second->moves) {
        note.crossing = SearchCrossing(*pair.first, *pair.second, note);
        note.answered = true;
        note.ownMoves = pair.first->moves;
        note.partnerMoves = pair.second->moves;
    }
    return note.crossing;
}

}  // namespace

EdgeIndex* NewEdgeIndex(const Polygon& polygon) {
    auto* index = new EdgeIndex();
    index->polygon = &polygon;
    index->identity = NextSerial();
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
    if (UpToDate(a) && UpToDate(b) && Apart(a, b)) {
        return false;
    }
    return SearchedAnswer(a, b);
}

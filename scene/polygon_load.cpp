// Reading a polygon from its file, and the polygon's lifetime.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "geometry/heap.h"
#include "scene/edge.h"
#include "scene/outline_arena.h"
#include "scene/polygon.h"

uint32_t VertexKey(double y) {
    // fmod is exact, so huge values reduce exactly; -0.5 truncates to -0,
    // which is key 0.
    double reduced = std::fmod(std::trunc(y), 4294967296.0);
    if (reduced < 0) {
        reduced += 4294967296.0;
    }
    return static_cast<uint32_t>(reduced);
}

namespace {

// Why the count read gave no usable count, or None.
PolygonRefusal CheckCount(const PolygonInput& input, int32_t n) {
    // A read error may have cut the count short, even when it gave digits.
    if (input.systemError != 0) {
        return PolygonRefusal::CannotRead;
    }
    if (input.utf16) {
        return PolygonRefusal::WrittenInUtf16;
    }
    if (input.failed) {
        return input.atEnd ? PolygonRefusal::NoCount : PolygonRefusal::CountNotANumber;
    }
    if (n < 1) {
        return PolygonRefusal::CountBelowOne;
    }
    if (n > MaxVertexCount) {
        return PolygonRefusal::CountAboveLimit;
    }
    return PolygonRefusal::None;
}

}  // namespace

Polygon::Polygon(PolygonInput& input, int32_t velocityX, int32_t velocityY)
    : velocity(nullptr), boundingCircle(nullptr), outline(nullptr) {
    if (input.refusal == PolygonRefusal::None) {
        int32_t n = 0;
        input.ReadCount(n);
        input.refusal = CheckCount(input, n);
        input.refusedCount = n;
        if (input.refusal == PolygonRefusal::None) {
            outline = HeapNew<OutlineArena>(n);
        }
        float x = 0;
        float y = 0;
        std::vector<Vec2> positions;  // the vertices in file order
        for (int32_t i = 1; input.refusal == PolygonRefusal::None && i <= n; ++i) {
            input.ReadCoordinate(x);
            input.ReadCoordinate(y);
            if (input.systemError != 0) {
                // A read error is not the end of the data: the rest of the
                // file is unknown, so it gives no polygon at all.
                input.refusal = PolygonRefusal::CannotRead;
                break;
            }
            if (i == 1 && input.failed) {
                // The first vertex has no value to repeat.
                input.refusal = PolygonRefusal::NoFirstVertex;
                break;
            }
            Vec2 vertex(x, y);
            if (i == 1) {
                positions.reserve(static_cast<size_t>(n));
            } else {
                edges.Append(outline->NewEdge(vertex, positions.back()));
            }
            positions.push_back(vertex);
        }
        if (input.refusal == PolygonRefusal::None) {
            edges.Append(outline->NewEdge(positions.back(), positions.front()));
            LinkVertices(positions);
        } else {
            DiscardOutline();
        }
    }
    velocity = HeapNew<Vec2>(static_cast<double>(velocityX), static_cast<double>(velocityY));
}

void Polygon::LinkVertices(const std::vector<Vec2>& positions) {
    // Inserted one by one, each vertex would go in front of every vertex
    // already there with the same or a greater key: the list ends in
    // ascending key order, and among equal keys the one read last comes
    // first. A stable sort by key of the vertices in reverse file order
    // gives the same list without the walks: a radix sort, a byte of the
    // key at a time, skipping the bytes all keys share. The vertices and
    // their nodes are then made in list order, so that a walk over the
    // list runs through memory in order.
    size_t count = positions.size();
    std::vector<uint64_t> order(count);  // key, then file position
    for (size_t i = 0; i < count; ++i) {
        size_t at = count - 1 - i;
        order[i] = (static_cast<uint64_t>(VertexKey(positions[at].y)) << 32) | at;
    }
    std::vector<uint64_t> sorted(count);
    for (int shift = 32; shift < 64 && count != 0; shift += 8) {
        size_t counts[257] = {};
        for (uint64_t entry : order) {
            ++counts[((entry >> shift) & 0xFFu) + 1];
        }
        if (counts[((order.front() >> shift) & 0xFFu) + 1] == count) {
            continue;
        }
        for (int digit = 1; digit <= 256; ++digit) {
            counts[digit] += counts[digit - 1];
        }
        for (uint64_t entry : order) {
            sorted[counts[(entry >> shift) & 0xFFu]++] = entry;
        }
        order.swap(sorted);
    }
    for (uint64_t entry : order) {
        const Vec2& at = positions[entry & 0xFFFFFFFFu];
        vertices.Append(outline->NewVertexNode(outline->NewVertex(at.x, at.y),
                                               static_cast<uint32_t>(entry >> 32)));
    }
}

void Polygon::DiscardOutline() {
    for (NodeList* list : {&edges, &vertices}) {
        list->head = nullptr;
        list->tail = nullptr;
        list->cursor = nullptr;
        list->count = 0;
    }
    delete outline;
    outline = nullptr;
}

Polygon::~Polygon() {
    DiscardOutline();
    delete boundingCircle;
    delete velocity;
}

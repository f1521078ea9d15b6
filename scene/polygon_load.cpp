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
    : velocity(nullptr),
      boundingCircle(nullptr),
      moveCount(0),
      collisionIndex(nullptr),
      freeCollisionIndex(nullptr),
      outline(nullptr) {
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
        Vec2 first(0, 0);
        Vec2* previous = nullptr;
        std::vector<ListNode*> vertexNodes;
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
            Vec2* vertex = outline->NewVertex(x, y);
            if (i == 1) {
                first = *vertex;
                vertexNodes.reserve(static_cast<size_t>(n));
            } else {
                edges.Append(outline->NewEdge(*vertex, *previous));
            }
            vertexNodes.push_back(outline->NewVertexNode(vertex, VertexKey(y)));
            previous = vertex;
        }
        if (input.refusal == PolygonRefusal::None) {
            edges.Append(outline->NewEdge(*previous, first));
            LinkVertices(vertexNodes);
        } else {
            DiscardOutline();
        }
    }
    velocity = HeapNew<Vec2>(static_cast<double>(velocityX), static_cast<double>(velocityY));
}

void Polygon::LinkVertices(std::vector<ListNode*>& nodes) {
    // Inserted one by one, each vertex would go in front of every vertex
    // already there with the same or a greater key: the list ends in
    // ascending key order, and among equal keys the one read last comes
    // first. A stable sort by key of the nodes in reverse file order gives
    // the same list without the walks: a radix sort, a byte of the key at
    // a time, skipping the bytes all keys share.
    if (nodes.empty()) {
        return;
    }
    std::reverse(nodes.begin(), nodes.end());
    std::vector<ListNode*> sorted(nodes.size());
    for (int shift = 0; shift < 32; shift += 8) {
        size_t counts[257] = {};
        for (const ListNode* node : nodes) {
            ++counts[((node->key >> shift) & 0xFFu) + 1];
        }
        if (counts[((nodes.front()->key >> shift) & 0xFFu) + 1] == nodes.size()) {
            continue;
        }
        for (int digit = 1; digit <= 256; ++digit) {
            counts[digit] += counts[digit - 1];
        }
        for (ListNode* node : nodes) {
            sorted[counts[(node->key >> shift) & 0xFFu]++] = node;
        }
        nodes.swap(sorted);
    }
    for (ListNode* node : nodes) {
        vertices.Append(node);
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
    if (freeCollisionIndex != nullptr) {
        freeCollisionIndex(collisionIndex);
    }
}

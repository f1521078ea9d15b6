// Reading a polygon from its file, and the polygon's lifetime.
#include <cmath>
#include <initializer_list>
#include <map>

#include "geometry/heap.h"
#include "scene/edge.h"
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
      freeCollisionIndex(nullptr) {
    if (input.refusal == PolygonRefusal::None) {
        int32_t n = 0;
        input.ReadCount(n);
        input.refusal = CheckCount(input, n);
        input.refusedCount = n;
        float x = 0;
        float y = 0;
        Vec2* first = nullptr;
        Vec2* previous = nullptr;
        FirstOfKey firstOfKey;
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
            Vec2* vertex = HeapNew<Vec2>(x, y);
            if (i == 1) {
                first = HeapNew<Vec2>(x, y);
            } else {
                edges.Add(HeapNew<Edge>(*vertex, *previous), 0);
            }
            InsertVertex(vertex, VertexKey(y), firstOfKey);
            previous = vertex;
        }
        if (input.refusal == PolygonRefusal::None) {
            edges.Add(HeapNew<Edge>(*previous, *first), 0);
        } else {
            DiscardOutline();
        }
        delete first;
    }
    velocity = HeapNew<Vec2>(static_cast<double>(velocityX), static_cast<double>(velocityY));
}

void Polygon::InsertVertex(Vec2* vertex, uint32_t key, FirstOfKey& firstOfKey) {
    // The list stays in ascending key order and a new vertex goes in front
    // of every vertex already there with the same or a greater key, that is
    // right before the first node of the smallest key not below its own.
    // Finding that node through firstOfKey, rather than walking back from
    // the tail, keeps loading a large file with equal or falling keys fast.
    ListNode* node = HeapNew<ListNode>(vertex, key);
    auto following = firstOfKey.lower_bound(key);
    if (following == firstOfKey.end()) {
        vertices.Append(node);
    } else if (following->second == vertices.head) {
        vertices.Prepend(node);
    } else {
        vertices.cursor = following->second->prev;
        vertices.InsertAfterCursor(node);
    }
    firstOfKey[key] = node;
}

void Polygon::DiscardOutline() {
    Visit<Edge>(edges, [](Edge* edge) { delete edge; });
    Visit<Vec2>(vertices, [](Vec2* vertex) { delete vertex; });
    for (NodeList* list : {&edges, &vertices}) {
        ListNode* node = list->head;
        while (node != nullptr) {
            ListNode* next = node->next;
            delete node;
            node = next;
        }
        list->head = nullptr;
        list->tail = nullptr;
        list->cursor = nullptr;
        list->count = 0;
    }
}

Polygon::~Polygon() {
    DiscardOutline();
    delete boundingCircle;
    delete velocity;
    if (freeCollisionIndex != nullptr) {
        freeCollisionIndex(collisionIndex);
    }
}

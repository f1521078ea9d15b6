// Reading a polygon from its file, and the polygon's lifetime.
#include <cmath>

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
    if (input.failed) {
        if (input.systemError != 0) {
            return PolygonRefusal::CannotRead;
        }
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
    : velocity(nullptr), boundingCircle(nullptr) {
    if (input.refusal == PolygonRefusal::None) {
        int32_t n = 0;
        input.ReadCount(n);
        input.refusal = CheckCount(input, n);
        input.refusedCount = n;
        float x = 0;
        float y = 0;
        Vec2* first = nullptr;
        Vec2* previous = nullptr;
        for (int32_t i = 1; input.refusal == PolygonRefusal::None && i <= n; ++i) {
            input.ReadCoordinate(x);
            input.ReadCoordinate(y);
            if (i == 1 && input.failed) {
                // The first vertex has no value to repeat.
                input.refusal = input.systemError != 0 ? PolygonRefusal::CannotRead
                                                       : PolygonRefusal::NoFirstVertex;
                break;
            }
            Vec2* vertex = HeapNew<Vec2>(x, y);
            if (i == 1) {
                first = HeapNew<Vec2>(x, y);
            } else {
                edges.Add(HeapNew<Edge>(*vertex, *previous), 0);
            }
            InsertVertex(vertex, VertexKey(y));
            previous = vertex;
        }
        if (input.refusal == PolygonRefusal::None) {
            edges.Add(HeapNew<Edge>(*previous, *first), 0);
        }
        delete first;
    }
    velocity = HeapNew<Vec2>(static_cast<double>(velocityX), static_cast<double>(velocityY));
}

void Polygon::InsertVertex(Vec2* vertex, uint32_t key) {
    vertices.SeekTail();
    ListNode* node = HeapNew<ListNode>(vertex, key);
    if (vertices.count == 0) {
        vertices.Append(node);
        return;
    }
    // From the tail toward the head, past every key at least this one: the
    // newest of equal keys ends up nearest the head.
    for (;;) {
        ListNode* current = vertices.cursor;
        if (key > current->key) {
            if (current == vertices.tail) {
                vertices.Append(node);
            } else {
                vertices.InsertAfterCursor(node);
            }
            return;
        }
        if (current == vertices.head) {
            vertices.Prepend(node);
            return;
        }
        vertices.StepBack();
    }
}

Polygon::~Polygon() {
    Visit<Edge>(edges, [](Edge* edge) { delete edge; });
    Visit<Vec2>(vertices, [](Vec2* vertex) { delete vertex; });
    // The polygon is done with its lists: they may free their nodes now.
    edges.options |= NodeList::OwnsNodes;
    vertices.options |= NodeList::OwnsNodes;
    delete boundingCircle;
    delete velocity;
}

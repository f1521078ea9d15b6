// OutlineArena: where one polygon's outline lives. Its vertices, its edges
// and the list nodes that link each are made in blocks of their own, side
// by side in the order they are made, sized once for the declared vertex
// count and held in one piece of storage. The per-frame walks over the
// edges then run through memory in order, and a vertex costs no allocation
// of its own. Everything in it is trivially destructible and goes with the
// arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "geometry/vec2.h"
#include "scene/edge.h"
#include "scene/node_list.h"

class OutlineArena {
  public:
    // Room for vertexCount vertices and as many edges; running out of
    // memory ends the program, as every heap object of the scene does.
    explicit OutlineArena(int32_t vertexCount);
    OutlineArena(const OutlineArena&) = delete;
    OutlineArena& operator=(const OutlineArena&) = delete;

    Vec2* NewVertex(double x, double y) { return vertices_.Make(x, y); }
    ListNode* NewVertexNode(Vec2* vertex, uint32_t key) { return vertexNodes_.Make(vertex, key); }
    // The edge and its node, next in the outline.
    ListNode* NewEdge(const Vec2& start, const Vec2& end) {
        return edgeNodes_.Make(edges_.Make(start, end), 0u);
    }

    // The edges in outline order.
    const Edge* edges() const { return edges_.data(); }
    Edge* edges() { return edges_.data(); }
    size_t edgeCount() const { return edges_.size(); }

  private:
    // Objects made one at a time into a part of the arena's storage sized
    // for a fixed number of them.
    template <class T>
    class Block {
        static_assert(std::is_trivially_destructible<T>::value, "freed without destruction");
        static_assert(alignof(T) <= alignof(std::max_align_t), "placed at the storage's alignment");

      public:
        Block(size_t capacity, unsigned char*& room)
            : items_(reinterpret_cast<T*>(room)), capacity_(capacity) {
            room += Bytes(capacity);
        }
        // What a block of capacity objects takes of the storage, a multiple
        // of the alignment, so that the next block starts aligned.
        static size_t Bytes(size_t capacity) {
            constexpr size_t unit = alignof(std::max_align_t);
            return (capacity * sizeof(T) + unit - 1) / unit * unit;
        }

        template <class... Args>
        T* Make(Args&&... args) {
            if (used_ == capacity_) {
                return nullptr;  // no caller makes more than it sized for
            }
            return new (items_ + used_++) T(std::forward<Args>(args)...);
        }
        const T* data() const { return items_; }
        T* data() { return items_; }
        size_t size() const { return used_; }

      private:
        T* items_;
        size_t used_ = 0;
        size_t capacity_;
    };

    // Storage for every block, in one piece, released with the arena.
    struct Storage {
        unsigned char* bytes;
        size_t size;
        explicit Storage(size_t vertexCount);
        ~Storage();
        Storage(const Storage&) = delete;
        Storage& operator=(const Storage&) = delete;
    };

    Storage storage_;
    unsigned char* room_;  // where the next block starts while they are made
    Block<Vec2> vertices_;
    Block<ListNode> vertexNodes_;
    Block<Edge> edges_;
    Block<ListNode> edgeNodes_;
};

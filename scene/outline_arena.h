// OutlineArena: where one polygon's outline lives. Its vertices, its edges
// and the list nodes that link each are made in blocks of their own, side
// by side in the order they are made, sized once for the declared vertex
// count. The per-frame walks over the edges then run through memory in
// order, and a vertex costs no allocation of its own. Everything in it is
// trivially destructible and goes with the arena.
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
    // Objects made one at a time into storage for a fixed number of them.
    template <class T>
    class Block {
        static_assert(std::is_trivially_destructible<T>::value, "freed without destruction");

      public:
        explicit Block(size_t capacity);
        ~Block() { ::operator delete(items_); }
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;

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

    Block<Vec2> vertices_;
    Block<ListNode> vertexNodes_;
    Block<Edge> edges_;
    Block<ListNode> edgeNodes_;
};

#include "scene/outline_arena.h"

#include "geometry/heap.h"

template <class T>
OutlineArena::Block<T>::Block(size_t capacity) : items_(nullptr), capacity_(capacity) {
    items_ = static_cast<T*>(::operator new(capacity * sizeof(T), std::nothrow));
    if (items_ == nullptr && capacity != 0) {
        OutOfMemory();
    }
}

OutlineArena::OutlineArena(int32_t vertexCount)
    : vertices_(static_cast<size_t>(vertexCount)),
      vertexNodes_(static_cast<size_t>(vertexCount)),
      edges_(static_cast<size_t>(vertexCount)),
      edgeNodes_(static_cast<size_t>(vertexCount)) {}

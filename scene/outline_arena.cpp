#include "scene/outline_arena.h"

#include "geometry/heap.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define POLYHIT_HUGE_PAGES 1
#else
#define POLYHIT_HUGE_PAGES 0
#endif

namespace {

// The storage of a large outline is asked for in huge pages where the
// system gives them on request: written for the first time, eight outlines
// of 100000 vertices otherwise take some 25000 page faults, which cost as
// much as reading their files. Smaller storage keeps the usual alignment,
// so that small outlines cost no more memory.
constexpr size_t HugePage = size_t{2} << 20;

bool InHugePages(size_t bytes) {
    return POLYHIT_HUGE_PAGES && bytes >= HugePage;
}

}  // namespace

OutlineArena::Storage::Storage(size_t vertexCount)
    : bytes(nullptr),
      size(Block<Vec2>::Bytes(vertexCount) + Block<ListNode>::Bytes(vertexCount) * 2 +
           Block<Edge>::Bytes(vertexCount)) {
    void* got = nullptr;
    if (InHugePages(size)) {
        got = ::operator new (size, std::align_val_t{HugePage}, std::nothrow);
#if POLYHIT_HUGE_PAGES
        if (got != nullptr) {
            // Only whole huge pages; a refusal leaves ordinary pages.
            madvise(got, size / HugePage * HugePage, MADV_HUGEPAGE);
        }
#endif
    } else {
        got = ::operator new(size, std::nothrow);
    }
    if (got == nullptr && size != 0) {
        OutOfMemory();
    }
    bytes = static_cast<unsigned char*>(got);
}

OutlineArena::Storage::~Storage() {
    if (InHugePages(size)) {
        ::operator delete (bytes, std::align_val_t{HugePage});
    } else {
        ::operator delete(bytes);
    }
}

OutlineArena::OutlineArena(int32_t vertexCount)
    : storage_(static_cast<size_t>(vertexCount)),
      room_(storage_.bytes),
      vertices_(static_cast<size_t>(vertexCount), room_),
      vertexNodes_(static_cast<size_t>(vertexCount), room_),
      edges_(static_cast<size_t>(vertexCount), room_),
      edgeNodes_(static_cast<size_t>(vertexCount), room_) {}

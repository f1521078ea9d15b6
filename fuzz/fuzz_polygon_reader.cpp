// The input as one polygon file: the polygon read from it, and when it is
// not refused, its bounding circle, a few moves and its drawing into a
// guarded page. Files declaring more than FuzzVertexLimit vertices (but
// not more than the reader takes) are skipped. Besides the sanitizers,
// the outline and the vertex list must agree with the count the file gave,
// and the words for a refused or short file with what the reader found.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/guarded_page.h"
#include "fuzz/vertex_budget.h"
#include "geometry/circle.h"
#include "scene/polygon.h"
#include "scene/polygon_input.h"

namespace {

constexpr int Moves = 4;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "polygon invariant broken: %s\n", what);
    std::abort();
}

// The list's links, count and tail agree; returns the nodes counted.
int32_t CheckLinks(const NodeList& list) {
    int32_t seen = 0;
    const ListNode* previous = nullptr;
    for (const ListNode* node = list.head; node != nullptr; node = node->next) {
        if (node->prev != previous) {
            Fail("a node's prev is not the node before it");
        }
        previous = node;
        ++seen;
    }
    if (list.tail != previous) {
        Fail("the tail is not the last node");
    }
    if (seen != list.count) {
        Fail("the count differs from the nodes linked");
    }
    return seen;
}

void CheckPolygon(const Polygon& polygon, const PolygonInput& input) {
    int32_t edges = CheckLinks(polygon.edges);
    int32_t vertices = CheckLinks(polygon.vertices);
    if (input.refusal != PolygonRefusal::None) {
        if (edges != 0 || vertices != 0) {
            Fail("a refused file left edges or vertices");
        }
        return;
    }
    if (edges != input.refusedCount || vertices != input.refusedCount) {
        Fail("edges or vertices differ from the count");
    }
    uint32_t lastKey = 0;
    for (const ListNode* node = polygon.vertices.head; node != nullptr; node = node->next) {
        const Vec2* vertex = static_cast<const Vec2*>(node->payload);
        if (node->key != VertexKey(vertex->y)) {
            Fail("a vertex key is not its y's key");
        }
        if (node->key < lastKey) {
            Fail("the vertex list is out of key order");
        }
        lastKey = node->key;
    }
}

// What a refusal or a short file's warning says, made for every input: a
// file is refused or told short, never both, and a byte named as where a
// read stopped lies within the input.
void CheckWords(const PolygonInput& input, size_t size) {
    std::string refusal = DescribeRefusal(input);
    std::string warning = DescribeShortFile(input);
    if ((input.refusal != PolygonRefusal::None) != !refusal.empty()) {
        Fail("a refusal without words, or words without a refusal");
    }
    if (!refusal.empty() && !warning.empty()) {
        Fail("a refused file is also told short");
    }
    if (input.stopByte != PolygonInput::NoStop &&
        (input.stopOffset < 1 || static_cast<uint64_t>(input.stopOffset) > size ||
         input.stopLine < 1 || input.stopLine > input.stopOffset)) {
        Fail("the stop is outside the input");
    }
}

GuardedPage& Page() {
    static GuardedPage page;
    return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (DeclaredVertices(bytes) > FuzzVertexLimit) {
        return SkippedInput;
    }
    std::istringstream stream(bytes);
    PolygonInput input(stream);
    Polygon polygon(input, 1, -1);
    CheckPolygon(polygon, input);
    CheckWords(input, size);
    if (input.refusal != PolygonRefusal::None) {
        return 0;
    }
    polygon.ComputeBoundingCircle();
    if (polygon.boundingCircle == nullptr) {
        Fail("an accepted polygon has no bounding circle");
    }
    for (int i = 0; i < Moves; ++i) {
        polygon.Move();
    }
    GuardedPage& page = Page();
    page.Lock();
    polygon.DrawEdges(page.pixels());
    polygon.boundingCircle->Draw(page.pixels());
    page.Unlock();
    page.CheckGuards("drawing the polygon");
    return 0;
}

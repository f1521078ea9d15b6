// The crossing search against counting every edge pair: the input as two
// polygon files split at the first '|' (one piece alone is both), compared
// as read and after a few moves, in both orders. The other order is asked
// of a second reading of the same files, moved alike, so that the answer
// the search keeps for a pair does not stand in for searching it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "accel/crossing_search.h"
#include "fuzz/vertex_budget.h"
#include "scene/polygon.h"
#include "tests/support/literal_crossing.h"

namespace {

constexpr int Moves = 3;
// Counting every pair is quadratic: larger pairs are skipped before they
// are read (the ordinary tests run the search on large polygons).
constexpr int64_t PairLimit = 200000;

struct Read {
    explicit Read(const std::string& bytes) : stream(bytes), input(stream), polygon(input, 1, -1) {}
    std::istringstream stream;
    PolygonInput input;
    Polygon polygon;
};

void Compare(Searched& a, Searched& b, int step) {
    bool expected = CountCrossingEdgePairs(a.polygon, b.polygon) != 0;
    if (SearchSays(a, b) != expected) {
        std::fprintf(stderr, "after %d moves the search says %s, counting every pair %s\n", step,
                     expected ? "no crossing" : "a crossing", expected ? "one" : "none");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t bar = bytes.find('|');
    std::string first = bytes.substr(0, bar);
    std::string second = bar == std::string::npos ? bytes : bytes.substr(bar + 1);
    int64_t firstCount = DeclaredVertices(first);
    int64_t secondCount = DeclaredVertices(second);
    if (firstCount > FuzzVertexLimit || secondCount > FuzzVertexLimit ||
        firstCount * secondCount > PairLimit) {
        return SkippedInput;
    }
    Read a(first);
    Read b(second);
    Read otherA(first);
    Read otherB(second);
    if (a.input.refusal != PolygonRefusal::None || b.input.refusal != PolygonRefusal::None) {
        return 0;
    }
    for (Read* read : {&a, &otherA}) {
        read->polygon.ComputeBoundingCircle();
    }
    for (Read* read : {&b, &otherB}) {
        read->polygon.velocity->x = -1;
        read->polygon.velocity->y = 1;
        read->polygon.ComputeBoundingCircle();
    }
    Searched searched[] = {Searched(a.polygon), Searched(b.polygon), Searched(otherA.polygon),
                           Searched(otherB.polygon)};
    for (int step = 0; step <= Moves; ++step) {
        if (step > 0) {
            for (Searched& each : searched) {
                each.Move();
            }
        }
        Compare(searched[0], searched[1], step);
        Compare(searched[3], searched[2], step);
    }
    return 0;
}

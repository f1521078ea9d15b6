// How many vertices a polygon file would give, read the way the polygon
// reads its count, before anything is built: a target skips inputs whose
// work would not fit its time per input, without paying to build them.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "scene/polygon_input.h"

// The vertex count the file declares, or 0 for a count the polygon refuses
// (below 1, above the limit, or no count at all).
inline int32_t DeclaredVertices(const std::string& bytes) {
    std::istringstream stream(bytes);
    PolygonInput input(stream);
    int32_t count = 0;
    input.ReadCount(count);
    return count >= 1 && count <= MaxVertexCount ? count : 0;
}

// The most vertices one polygon of an input may declare. Under the
// sanitizers a vertex costs about 4 microseconds to build and free (seven
// allocations), and a fuzzing run's memory grows with its quarantine, so a
// file near the reader's own limit takes close to a second; a fifth of it
// keeps the slowest input near a quarter of a second. The counts above
// this, up to the limit, run in the ordinary tests.
constexpr int32_t FuzzVertexLimit = 50000;

// libFuzzer keeps no input for which the target returns this.
constexpr int SkippedInput = -1;

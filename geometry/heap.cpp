/*
 * Ends the process with status 1; callers' local destructors never run.
 */
#include "geometry/heap.h"

#include <cstdio>
#include <cstdlib>

void OutOfMemory() {
    std::fputs("polyhit: out of memory\n", stderr);
    std::exit(1);
}

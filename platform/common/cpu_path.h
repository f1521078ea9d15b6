// Which processor paths the pixel code may take. Every vector piece has a
// scalar twin giving the same pixels; which one runs is chosen at run time
// from the path in use, read once per call (never per pixel), so that any
// path can be forced, and tested, on a machine that has faster ones.
#pragma once

// Builds that compile the x86 vector pieces in: SSE2 is part of every
// x86-64 processor. (Wider paths, AVX and AVX2, were measured and bought
// no target anything once the acceleration layer stamps most pixels.)
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define POLYHIT_X86_PATHS 1
#endif

// The processor paths the pixel code has, least to most.
enum class CpuPath { Scalar, Sse2 };

namespace cpu_path_internal {
// Read by the pixel code through CpuPathInUse(). Zero, Scalar, until it is
// initialized, so anything drawn even before that is drawn right.
extern CpuPath inUse;
}  // namespace cpu_path_internal

// The most this build and this processor can run (Scalar on a build
// without x86 paths, e.g. WebAssembly).
CpuPath CpuPathSupported();
// The path in use: the supported one, unless limited below it.
inline CpuPath CpuPathInUse() {
    return cpu_path_internal::inUse;
}
// Restricts the paths that may run to `most` and those below it (never
// above what is supported). Meant to be called at start, before drawing,
// and by tests.
void LimitCpuPath(CpuPath most);
// "scalar", "sse2" -> path; false, path unchanged, for anything else.
bool ParseCpuPath(const char* text, CpuPath& path);
const char* CpuPathName(CpuPath path);
